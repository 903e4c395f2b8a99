#include "webserver.h"

#include "webapp.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    QSslSocket* tls = nullptr;
    if (!m_tls.isNull()) {
        tls = new QSslSocket(this);
        tls->setSslConfiguration(m_tls);
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own handler, so it sees the bytes first. The count
    // starts again whenever an answer goes out.
    auto received = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
        if (*received < 0) { // refused already: the rest is read and dropped
            socket->readAll();
            return;
        }
        *received += socket->bytesAvailable();
        if (*received <= kMaxRequestBytes)
            return;
        *received = -1;
        socket->readAll();
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // Closing with unread bytes would reset the connection and could lose the answer: end the
        // sending side once the answer is out, keep dropping what still comes, then let go.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        });
        QTimer::singleShot(5000, socket, &QTcpSocket::abort);
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [received] {
        if (*received > 0)
            *received = 0;
    });
    // A client that never finishes its request (or its TLS handshake), or keeps an idle connection,
    // does not hold the socket forever.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->start(kIdleMs);
    connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    connect(socket, &QTcpSocket::readyRead, idle, [idle] { idle->start(kIdleMs); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (tls)
        tls->startServerEncryption();
    addPendingConnection(socket);
}

WebServer::WebServer(WebApp& app, QObject* parent) : QAbstractHttpServer(parent), m_app(app) {}

quint16 WebServer::start(const QHostAddress& address, quint16 port, const QSslConfiguration& tls,
                         QString* error) {
    auto* server = new GuardedTcpServer(this);
    if (!tls.localCertificate().isNull()) {
        server->setTls(tls);
        m_secure = true;
    }
    if (!server->listen(address, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    WebRequest r;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        r.method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        r.method = "POST";
        break;
    case QHttpServerRequest::Method::Head:
        r.method = "HEAD";
        break;
    default:
        r.method = "OTHER";
        break;
    }
    r.path = request.url().path(QUrl::FullyDecoded);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    r.address = request.remoteAddress().toString();
    r.secure = m_secure;
    const WebResponse out = m_app.handle(r);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(out.status));
    if (!out.contentType.isEmpty())
        responder.writeHeader("Content-Type", out.contentType);
    for (const auto& [name, value] : out.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(out.body.size()));
    responder.writeBody(r.method == "HEAD" ? QByteArray() : out.body);
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
