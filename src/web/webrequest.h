#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One request as the pages see it, apart from the server that read it, so the pages can be
// driven without a socket.
struct WebRequest {
    QByteArray method; // "GET", "POST", …
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString address;     // the peer's address
    bool secure = false; // served over HTTPS

    // The first header of that name (any case), or empty.
    QByteArray header(const QByteArray& name) const;
    // One cookie of the Cookie header, or empty.
    QString cookie(const QString& name) const;
    // The fields of an application/x-www-form-urlencoded body.
    QUrlQuery form() const;
};

struct WebResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString refusal; // why the request was refused, for the log (never a password)

    QByteArray header(const QByteArray& name) const;
};
