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

} // namespace

// ---- caller-ID box

bool LibraryCallerIdBox::load() {
    if (Resolver(m_lib, u"来电盒"_s, &m_error)("SW_Init", &m_init)("SW_SetType", &m_setType)(
            "SW_GetCount", &m_getCount)("SW_ReceiveCID", &m_receiveCid)
            .done())
        return true;
    // The calls found before the missing one point into a library that is gone.
    m_init = nullptr;
    m_setType = nullptr;
    m_getCount = nullptr;
    m_receiveCid = nullptr;
    return false;
}

int LibraryCallerIdBox::init() {
    return m_init ? m_init() : 0;
}

void LibraryCallerIdBox::setType(int code) {
    if (m_setType)
        m_setType(code);
}

int LibraryCallerIdBox::getCount() {
    return m_getCount ? m_getCount() : -1;
}

int LibraryCallerIdBox::receiveCid(int line, QString* number) {
    return receiveText(m_receiveCid, line, number, kNumberChars);
}

// ---- recording box

bool LibraryRecordingBox::load() {
    if (Resolver(m_lib, u"录音盒"_s, &m_error)("SW_Init", &m_init)("SW_SetType", &m_setType)(
            "SW_GetCount", &m_getCount)("SW_CheckOffHook", &m_checkOffHook)("SW_StartFileRecord",
                                                                            &m_startFileRecord)(
            "SW_StopFileRecord", &m_stopFileRecord)("SW_CheckFileRecordEnd", &m_checkFileRecordEnd)(
            "SW_ReceiveCID", &m_receiveCid)("SW_ReceiveDTMF", &m_receiveDtmf)("SW_Free", &m_free)
            .done())
        return true;
    m_init = nullptr;
    m_setType = nullptr;
    m_getCount = nullptr;
    m_checkOffHook = nullptr;
    m_startFileRecord = nullptr;
    m_stopFileRecord = nullptr;
    m_checkFileRecordEnd = nullptr;
    m_receiveCid = nullptr;
    m_receiveDtmf = nullptr;
    m_free = nullptr;
    return false;
}

int LibraryRecordingBox::init() {
    return m_init ? m_init() : 0;
}

void LibraryRecordingBox::setType(int code) {
    if (m_setType)
        m_setType(code);
}

int LibraryRecordingBox::getCount() {
    return m_getCount ? m_getCount() : -1;
}

int LibraryRecordingBox::checkOffHook(int line) {
    return m_checkOffHook ? m_checkOffHook(line) : -1;
}

int LibraryRecordingBox::startFileRecord(int line, const QString& file, int maxBytes) {
    if (!m_startFileRecord)
        return -1;
    return m_startFileRecord(line, QFile::encodeName(file).constData(), maxBytes);
}

int LibraryRecordingBox::stopFileRecord(int line) {
    return m_stopFileRecord ? m_stopFileRecord(line) : -1;
}

int LibraryRecordingBox::checkFileRecordEnd(int line) {
    return m_checkFileRecordEnd ? m_checkFileRecordEnd(line) : -1;
}

int LibraryRecordingBox::receiveCid(int line, QString* number) {
    return receiveText(m_receiveCid, line, number, kNumberChars);
}

int LibraryRecordingBox::receiveDtmf(int line, QString* digits) {
    return receiveText(m_receiveDtmf, line, digits, -1);
}

void LibraryRecordingBox::free() {
    if (m_free)
        m_free();
}
