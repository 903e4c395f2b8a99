#include "libraryboxes.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Loads the library and resolves each call into its slot; on the first failure the library is
// let go and `error` says which box, which library and what is wrong.
class Resolver {
public:
    Resolver(QLibrary& lib, const QString& box, QString* error) : m_lib(lib), m_box(box), m_error(error) {
        if (!m_lib.load()) {
            *m_error = u"%1动态库无法加载：%2"_s.arg(m_box, m_lib.errorString());
            m_ok = false;
        }
    }
    template <typename F> Resolver& operator()(const char* name, F* slot) {
        if (!m_ok)
            return *this;
        *slot = reinterpret_cast<F>(m_lib.resolve(name));
        if (!*slot) {
            *m_error =
                u"%1动态库 %2 中没有 %3，%1不能使用"_s.arg(m_box, m_lib.fileName(), QLatin1StringView(name));
            m_ok = false;
        }
        return *this;
    }
    bool done() {
        if (m_ok)
            m_error->clear();
        else if (m_lib.isLoaded())
            m_lib.unload();
        return m_ok;
    }

private:
    QLibrary& m_lib;
    QString m_box;
    QString* m_error;
    bool m_ok = true;
};

// A number or digits from a call that fills a text buffer; the buffer is terminated here
// whatever the library wrote into it.
int receiveText(SwReceiveTextFn fn, int line, QString* out, int keep) {
    if (!fn)
        return -1;
    char buffer[64] = {};
    const int r = fn(line, buffer, int(sizeof buffer));
    buffer[sizeof buffer - 1] = 0;
    if (r != 0 && r != -1)
        *out = QString::fromLocal8Bit(buffer).left(keep);
    return r;
}

constexpr int kNumberChars = 17;

// The calls both boxes have.
int callInit(const SwCalls& c) {
    return c.init ? c.init() : 0;
}
void callSetType(const SwCalls& c, int code) {
    if (c.setType)
        c.setType(code);
}
int callGetCount(const SwCalls& c) {
    return c.getCount ? c.getCount() : -1;
}

} // namespace

// ---- caller-ID box

bool LibraryCallerIdBox::load() {
    SwCalls& c = m_calls;
    if (Resolver(m_lib, u"来电盒"_s, &m_error)("SW_Init", &c.init)("SW_SetType", &c.setType)(
            "SW_GetCount", &c.getCount)("SW_ReceiveCID", &c.receiveCid)
            .done())
        return true;
    // The calls found before the missing one point into a library that is gone.
    m_calls = {};
    return false;
}

int LibraryCallerIdBox::init() {
    return callInit(m_calls);
}

void LibraryCallerIdBox::setType(int code) {
    callSetType(m_calls, code);
}

int LibraryCallerIdBox::getCount() {
    return callGetCount(m_calls);
}

int LibraryCallerIdBox::receiveCid(int line, QString* number) {
    return receiveText(m_calls.receiveCid, line, number, kNumberChars);
}

// ---- recording box

bool LibraryRecordingBox::load() {
    SwCalls& c = m_calls;
    if (Resolver(m_lib, u"录音盒"_s, &m_error)("SW_Init", &c.init)("SW_SetType", &c.setType)(
            "SW_GetCount", &c.getCount)("SW_CheckOffHook", &c.checkOffHook)("SW_StartFileRecord",
                                                                            &c.startFileRecord)(
            "SW_StopFileRecord", &c.stopFileRecord)("SW_CheckFileRecordEnd", &c.checkFileRecordEnd)(
            "SW_ReceiveCID", &c.receiveCid)("SW_ReceiveDTMF", &c.receiveDtmf)("SW_Free", &c.free)
            .done())
        return true;
    m_calls = {};
    return false;
}

int LibraryRecordingBox::init() {
    return callInit(m_calls);
}

void LibraryRecordingBox::setType(int code) {
    callSetType(m_calls, code);
}

int LibraryRecordingBox::getCount() {
    return callGetCount(m_calls);
}

int LibraryRecordingBox::checkOffHook(int line) {
    return m_calls.checkOffHook ? m_calls.checkOffHook(line) : -1;
}

int LibraryRecordingBox::startFileRecord(int line, const QString& file, int maxBytes) {
    if (!m_calls.startFileRecord)
        return -1;
    return m_calls.startFileRecord(line, QFile::encodeName(file).constData(), maxBytes);
}

int LibraryRecordingBox::stopFileRecord(int line) {
    return m_calls.stopFileRecord ? m_calls.stopFileRecord(line) : -1;
}

int LibraryRecordingBox::checkFileRecordEnd(int line) {
    return m_calls.checkFileRecordEnd ? m_calls.checkFileRecordEnd(line) : -1;
}

int LibraryRecordingBox::receiveCid(int line, QString* number) {
    return receiveText(m_calls.receiveCid, line, number, kNumberChars);
}

int LibraryRecordingBox::receiveDtmf(int line, QString* digits) {
    return receiveText(m_calls.receiveDtmf, line, digits, -1);
}

void LibraryRecordingBox::free() {
    if (m_calls.free)
        m_calls.free();
}
