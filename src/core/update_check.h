#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gavelry::net {
class FtpClient;
}

namespace gavelry::core {

class Accounts;
class AppContext;

// The update file, server.ini: the newest version on line 1 (a point as the
// decimal separator), seven eBay server names on lines 2 to 8, line 9 kept
// for later. Fields are read by gy.ini's rule.
struct UpdateFile {
    double latest_version = 0;
    // In the order of the Setup page boxes 6, 10, 11, 12, 13, 26, 14.
    QStringList server_names;
};

// nullopt for a file that is short, whose first line is no number, or whose
// names are not what they must be: the first six plain host names, the last
// (the fees server) an https address on an eBay domain.
std::optional<UpdateFile> parse_update_file(const QByteArray& content);
bool is_host_name(const QString& text);
bool is_ebay_https_address(const QString& text);

// The setup_txt boxes the server names go to, in the file's order.
inline constexpr int update_name_boxes[] = {6, 10, 11, 12, 13, 26, 14};
// The Setup page's caption of a server name box ("Server name for importing
// Seller auctions"), empty for another box.
QString server_name_caption(int box);
// Whether the text may stand in that server name box: a host name, or for
// the fees server (box 14) an https address on an eBay domain.
bool is_server_name(int box, const QString& text);

// "Check for Updates": fetches incoming/server.ini from the update server
// (the "Update" settings) over the program's FTP connection into a temporary
// file that is always removed, puts the server names in the Setup page's
// boxes as unsaved edits (Setup's Save stores them) and offers the announcements page when a newer version is
// out. Every outcome is a status text; no box but the question.
class UpdateCheck {
public:
    UpdateCheck(AppContext& ctx, net::FtpClient& mFTP1, Accounts& accounts, std::function<void()> view_gavelry_update_page,
                double program_version);

    void check_for_update();

    // The last file read.
    double latest_version = 0;
    QStringList server_ini_values;

private:
    // Fetches the file; false (with the status shown) after a failure.
    bool fetch(QByteArray& content);
    void show(const QString& tail);

    AppContext& ctx_;
    net::FtpClient& ftp_;
    Accounts& accounts_;
    std::function<void()> view_update_page_;
    double program_version_;
};

}
