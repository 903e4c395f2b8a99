/*
 * Reads hotelweb's listening address, port and optional TLS material from sz.ini in the hotel
 * folder, so load either returns a complete WebConfig or throws HotelError. When neither
 * certificate nor key is named, it returns before any TLS check and the server speaks plain HTTP;
 * otherwise the PEM chain and private key are read and packed into a QSslConfiguration.
 */
#include "webconfig.h"

#include "core/hotelerror.h"
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

using namespace Qt::StringLiterals;

namespace {

// Throws with the system's error text instead of returning empty, so a file that cannot be opened
// is reported differently from one that holds no certificate.
QByteArray readFile(const QString& path, const QString& what) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw HotelError(u"无法读取%1文件 %2：%3"_s.arg(what, path, f.errorString()));
    return f.readAll();
}

} // namespace

WebConfig WebConfig::load(const QString& home) {
    WebConfig c;
    const IniFile sz(QDir(home).filePath(u"sz.ini"_s));
    const QString key = u"类型"_s;
    const QString address = sz.setting(u"手机网页地址"_s, key, u"127.0.0.1"_s).trimmed();
    // setAddress takes only IP literals, so a host name such as localhost is rejected here.
    if (!c.address.setAddress(address))
        throw HotelError(u"sz.ini 中的手机网页地址“%1”不是 IP 地址"_s.arg(address));
    const QString portText = sz.setting(u"手机网页端口"_s, key, u"8080"_s).trimmed();
    bool ok = false;
    // Non-numbers such as "80a" fail toInt; the lower bound also rejects 0, so sz.ini can never
    // ask for an arbitrary free port.
    const int port = portText.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw HotelError(u"sz.ini 中的手机网页端口“%1”不正确（1-65535）"_s.arg(portText));
    c.port = quint16(port);
    c.certificate = sz.setting(u"手机网页证书"_s, key, QString()).trimmed();
    c.key = sz.setting(u"手机网页私钥"_s, key, QString()).trimmed();
    // Exactly one of the two being set is an error.
    if (c.certificate.isEmpty() != c.key.isEmpty())
        throw HotelError(u"sz.ini 需要同时给出手机网页证书和手机网页私钥"_s);
    if (c.certificate.isEmpty())
        return c;
    if (!QSslSocket::supportsSsl())
        throw HotelError(u"本机的 Qt 没有可用的 TLS 支持，无法使用 HTTPS"_s);
    // absoluteFilePath keeps an absolute path as it is and resolves a relative one against the
    // hotel folder.
    const QString certPath = QDir(home).absoluteFilePath(c.certificate);
    const QString keyPath = QDir(home).absoluteFilePath(c.key);
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readFile(certPath, u"证书"_s), QSsl::Pem);
    if (chain.isEmpty())
        throw HotelError(u"证书文件 %1 中没有 PEM 格式的证书"_s.arg(certPath));
    const QByteArray keyBytes = readFile(keyPath, u"私钥"_s);
    // RSA is tried first, then EC; an encrypted key or another algorithm leaves both attempts
    // null.
    QSslKey privateKey(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (privateKey.isNull())
        privateKey = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (privateKey.isNull())
        throw HotelError(u"私钥文件 %1 不是未加密的 PEM 格式 RSA 或 EC 私钥"_s.arg(keyPath));
    c.tls = QSslConfiguration::defaultConfiguration();
    c.tls.setLocalCertificateChain(chain);
    c.tls.setPrivateKey(privateKey);
    // The server never asks browsers for client certificates.
    c.tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}
