#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>

class WebApp;

// Accepts the connections itself, to cap what one request may send before it is answered
// (the HTTP server keeps a whole request in memory) and to hand over TLS sockets under HTTPS.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    // Bytes a client may send between two answers: a request line, headers and a small form.
    static constexpr qint64 kMaxRequestBytes = 64 * 1024;
    static constexpr int kIdleMs = 60 * 1000;

    explicit GuardedTcpServer(QObject* parent = nullptr) : QTcpServer(parent) {}
    void setTls(const QSslConfiguration& tls) { m_tls = tls; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslConfiguration m_tls;
};

// hotelweb's HTTP(S) server: hands every request to WebApp and writes its answer.
class WebServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit WebServer(WebApp& app, QObject* parent = nullptr);
    // Listens on address:port (port 0: any free port); HTTPS when `tls` holds a certificate.
    // Returns the port, or 0 with `error` set.
    quint16 start(const QHostAddress& address, quint16 port, const QSslConfiguration& tls, QString* error);
    bool secure() const { return m_secure; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    WebApp& m_app;
    bool m_secure = false;
};
