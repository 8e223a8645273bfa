#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the tests: one user, one root folder,
explicit TLS (AUTH TLS, required on control and data) when given a
certificate, plain FTP otherwise. It writes the port it listens on to
--port-file and every command it receives, one a line, to --log (the
argument of PASS and ACCT masked)."""

import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    base = TLS_FTPHandler if args.cert else FTPHandler
    log = open(args.log, "a", buffering=1)

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            shown = cmd
            if cmd in ("PASS", "ACCT"):
                shown += " ****"
            elif arg:
                shown += " " + arg
            log.write(shown + "\n")
            return super().pre_process_command(line, cmd, arg)

    class DataHandler(TLS_DTPHandler):
        # libcurl starts the data connection's TLS handshake before it sends
        # the transfer command; pyftpdlib would take that early read for a
        # hang-up and close the connection.
        def readable(self):
            if self._ssl_accepting:
                return True
            if not self.receive and not self._initialized:
                return False
            return super().readable()

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.permit_foreign_addresses = False
    if args.cert:
        Handler.certfile = args.cert
        Handler.keyfile = args.key
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.dtp_handler = DataHandler

    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.replace(tmp, args.port_file)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        log.close()


if __name__ == "__main__":
    sys.exit(main())
