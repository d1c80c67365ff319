#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace tobrenn::test {

// Answers every request on 127.0.0.1 with the same bytes, written as they are, so a test can send
// what no well-behaved server would: a negative length, a body that never comes. Runs on the
// test's own event loop.
class RawHttpServer final {
public:
    enum class Then { HangUp, HoldOpen };

    explicit RawHttpServer(QByteArray answer, Then then = Then::HangUp) : m_answer(std::move(answer)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, then] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, then] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write(m_answer);
                if (then == Then::HangUp)
                    socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    static QByteArray redirectTo(const QByteArray &location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location +
               "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved";
    }

    QString url(const QString &path = QStringLiteral("/file")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    QByteArray m_answer;
    QTcpServer m_server;
};

}  // namespace tobrenn::test
