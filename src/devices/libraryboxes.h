#pragma once

#include "callerbox.h"
#include "swboxabi.h"

#include <QLibrary>
#include <QString>

// The telephone boxes through their maker's shared library (the calls of swboxabi.h), loaded
// by path. load() must succeed before any call: it loads the library once and resolves every
// call the box needs, so that a library lacking one is refused as a whole, with a message,
// instead of failing in the middle of a call.
// The maker's calls, resolved by load(); all empty before it and after a failed one.
struct SwCalls {
    SwInitFn init = nullptr;
    SwSetTypeFn setType = nullptr;
    SwGetCountFn getCount = nullptr;
    SwLineFn checkOffHook = nullptr;
    SwStartFileRecordFn startFileRecord = nullptr;
    SwLineFn stopFileRecord = nullptr;
    SwLineFn checkFileRecordEnd = nullptr;
    SwReceiveTextFn receiveCid = nullptr;
    SwReceiveTextFn receiveDtmf = nullptr;
    SwFreeFn free = nullptr;
};

class LibraryCallerIdBox : public CallerIdBox {
public:
    explicit LibraryCallerIdBox(const QString& path) : m_lib(path) {}
    bool load();
    // Why load() failed, for the receptionist.
    const QString& errorText() const { return m_error; }

    int init() override;
    void setType(int code) override;
    int getCount() override;
    int receiveCid(int line, QString* number) override;

private:
    QLibrary m_lib;
    QString m_error;
    SwCalls m_calls;
};

class LibraryRecordingBox : public RecordingBox {
public:
    explicit LibraryRecordingBox(const QString& path) : m_lib(path) {}
    bool load();
    const QString& errorText() const { return m_error; }

    int init() override;
    void setType(int code) override;
    int getCount() override;
    int checkOffHook(int line) override;
    int startFileRecord(int line, const QString& file, int maxBytes) override;
    int stopFileRecord(int line) override;
    int checkFileRecordEnd(int line) override;
    int receiveCid(int line, QString* number) override;
    int receiveDtmf(int line, QString* digits) override;
    void free() override;

private:
    QLibrary m_lib;
    QString m_error;
    SwCalls m_calls;
};
