#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>

namespace gavelry::test {

// A small web server on 127.0.0.1 with an ephemeral port, answering GET
// requests from a table of paths, for tests of the embedded browser. It runs
// in the test's event loop.
class PageServer : public QObject {
public:
    PageServer();

    // Serves body for this path (query ignored) with the content type.
    void add_page(const QString& path, const QByteArray& body,
                  const QByteArray& content_type = QByteArrayLiteral("text/html; charset=utf-8"));
    // "http://127.0.0.1:PORT" followed by path.
    QString address(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }
    // Paths requested so far, in order, with their queries.
    const QStringList& requests() const { return requests_; }

private:
    void answer(QTcpSocket* socket);

    struct Page {
        QByteArray body;
        QByteArray content_type;
    };
    QTcpServer server_;
    QMap<QString, Page> pages_;
    QStringList requests_;
};

}
