/*
 * Answers HTTP GET requests on loopback from a map of paths. Each accepted socket is handled in
 * answer(), which gathers the request head across reads in a dynamic property and records the
 * request target. It then writes either the page with 200 or a small 404 page. Sockets delete
 * themselves when the client disconnects.
 */
#include "support/page_server.h"

#include <QTcpSocket>
#include <QUrl>

namespace gavelry::test {

PageServer::PageServer()
{
    // Port 0 lets the system choose a free port, which port() reports.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Takes every pending connection, since one signal may stand for several.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

void PageServer::add_page(const QString& path, const QByteArray& body, const QByteArray& content_type)
{
    pages_.insert(path, Page{body, content_type});
}

QString PageServer::address(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void PageServer::answer(QTcpSocket* socket)
{
    // The whole head arrives in one piece from a browser on loopback; wait
    // for its end otherwise.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (!head.contains("\r\n\r\n")) {
        socket->setProperty("head", head);
        return;
    }
    socket->setProperty("head", QByteArray());
    // For "GET /a?b=1 HTTP/1.1" the target "/a?b=1" is recorded whole, but only "/a" is looked up.
    const QList<QByteArray> request_line = head.left(head.indexOf("\r\n")).split(' ');
    const QString target = request_line.size() > 1 ? QString::fromLatin1(request_line[1]) : QString();
    requests_.append(target);
    const QString path = QUrl(target).path();

    QByteArray reply;
    const auto page = pages_.constFind(path);
    if (page == pages_.cend()) {
        const QByteArray body = "<html><head><title>Not Found</title></head><body>Not Found</body></html>";
        reply = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    } else {
        reply = "HTTP/1.1 200 OK\r\nContent-Type: " + page->content_type + "\r\nContent-Length: " +
                QByteArray::number(page->body.size()) + "\r\nCache-Control: no-store\r\n\r\n" + page->body;
    }
    // Content-Length lets the client find the end of the body without the connection closing.
    socket->write(reply);
}

}
