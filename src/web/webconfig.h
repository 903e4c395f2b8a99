#pragma once

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

// Where hotelweb listens, from sz.ini: 手机网页地址 and 手机网页端口 (127.0.0.1:8080 unless set),
// and HTTPS when 手机网页证书 and 手机网页私钥 name PEM files (relative to the hotel folder).
struct WebConfig {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8080;
    QString certificate, key;
    QSslConfiguration tls; // set when HTTPS

    // Throws HotelError on an address, port or certificate that cannot be used.
    static WebConfig load(const QString& home);
};
