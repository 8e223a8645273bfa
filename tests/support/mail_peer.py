#!/usr/bin/python3
"""SMTP (aiosmtpd) and a small POP3 responder on 127.0.0.1 for the mail tests.

Prints "ready <smtp port> <pop3 port> <smtps port or 0>" once they listen. Each session step
goes as one line into <dir>/events.txt; each accepted message into
<dir>/msg-<n>.eml as received. A message holding the bytes of <dir>/refuse.txt
is refused with 554; a recipient named in <dir>/refuse-rcpt.txt with
"550 no such user". A message to a recipient named in <dir>/drop-after-data.txt is kept
(as accepted) and the connection is then closed without an answer. A POP3 command named in <dir>/refuse-pop3.txt gets "-ERR" and goes as
"pop3 <command> refused" into the events.
"""
import argparse
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult

args = None
events_path = None
message_count = 0


def event(text):
    with open(events_path, "a", encoding="utf-8") as f:
        f.write(text + "\n")


def on_tls(server, session):
    return int(session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None)


def tls_context():
    if not args.cert:
        return None
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(args.cert, args.key)
    return ctx


class Handler:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        event("smtp ehlo tls=%d" % on_tls(server, session))
        session.host_name = hostname
        return responses

    async def handle_MAIL(self, server, session, envelope, address, options):
        event("smtp mail " + address)
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        event("smtp rcpt " + address)
        refuse_path = os.path.join(args.dir, "refuse-rcpt.txt")
        if os.path.exists(refuse_path):
            with open(refuse_path, encoding="utf-8") as f:
                if address.lower() in f.read().lower().split():
                    return "550 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global message_count
        content = envelope.original_content or envelope.content
        refuse_path = os.path.join(args.dir, "refuse.txt")
        if os.path.exists(refuse_path):
            with open(refuse_path, "rb") as f:
                refused = f.read()
            if refused and refused in content:
                event("smtp data refused")
                return "554 5.7.1 Message refused by policy"
        message_count += 1
        with open(os.path.join(args.dir, "msg-%d.eml" % message_count), "wb") as f:
            f.write(content)
        drop_path = os.path.join(args.dir, "drop-after-data.txt")
        if os.path.exists(drop_path):
            with open(drop_path, encoding="utf-8") as f:
                dropped = f.read().lower().split()
            if any(rcpt.lower() in dropped for rcpt in envelope.rcpt_tos):
                # The server has the letter; its answer never reaches the client.
                event("smtp data %d dropped tls=%d" % (message_count, on_tls(server, session)))
                server.transport.abort()
                return "421 closing"
        event("smtp data %d tls=%d" % (message_count, on_tls(server, session)))
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode("utf-8", "replace")
    ok = auth_data.login == args.user.encode() and auth_data.password == args.password.encode()
    event("smtp auth %s %s tls=%d" % (login, "ok" if ok else "refused", on_tls(server, session)))
    # handled=False: aiosmtpd itself answers a refusal with 535; with the
    # default (handled) nobody answers and the client waits for ever.
    return AuthResult(success=ok, handled=ok)


async def pop3_session(reader, writer):
    user = None
    writer.write(b"+OK test POP3 ready\r\n")
    tls = False
    while True:
        line = await reader.readline()
        if not line:
            break
        words = line.decode("utf-8", "replace").strip().split(" ", 1)
        cmd = words[0].upper()
        arg = words[1] if len(words) > 1 else ""
        refuse_path = os.path.join(args.dir, "refuse-pop3.txt")
        refused = False
        if os.path.exists(refuse_path):
            with open(refuse_path, encoding="utf-8") as f:
                refused = cmd in f.read().upper().split()
        if refused:
            event("pop3 %s refused" % cmd)
            writer.write(("-ERR %s not available\r\n" % cmd).encode())
        elif cmd == "CAPA":
            caps = "USER\r\n" + ("STLS\r\n" if args.cert and not tls else "")
            writer.write(("+OK\r\n" + caps + ".\r\n").encode())
        elif cmd == "STLS" and args.cert and not tls:
            writer.write(b"+OK begin TLS\r\n")
            await writer.drain()
            await writer.start_tls(tls_context())
            tls = True
            event("pop3 stls")
        elif cmd == "USER":
            user = arg
            writer.write(b"+OK\r\n")
        elif cmd == "PASS":
            ok = user == args.user and arg == args.password
            event("pop3 login %s %s tls=%d" % (user, "ok" if ok else "refused", tls))
            writer.write(b"+OK logged in\r\n" if ok else b"-ERR login refused\r\n")
        elif cmd == "STAT":
            writer.write(b"+OK 0 0\r\n")
        elif cmd == "LIST":
            writer.write(b"+OK 0 messages\r\n.\r\n")
        elif cmd == "NOOP":
            writer.write(b"+OK\r\n")
        elif cmd == "QUIT":
            writer.write(b"+OK bye\r\n")
            await writer.drain()
            break
        else:
            writer.write(b"-ERR unknown command\r\n")
        await writer.drain()
    writer.close()


async def main():
    loop = asyncio.get_running_loop()
    ctx = tls_context()
    smtp = await loop.create_server(
        lambda: SMTP(Handler(), hostname="peer.test", tls_context=ctx, require_starttls=False,
                     authenticator=authenticator, auth_require_tls=True, decode_data=False),
        "127.0.0.1", 0)
    pop3 = await asyncio.start_server(pop3_session, "127.0.0.1", 0)
    # Implicit TLS (the smtps port): TLS from the first byte, when certificates are given.
    # aiosmtpd only counts STARTTLS as TLS, hence auth_require_tls off here.
    smtps_port = 0
    if ctx:
        smtps = await loop.create_server(
            lambda: SMTP(Handler(), hostname="peer.test", authenticator=authenticator, auth_require_tls=False,
                         decode_data=False),
            "127.0.0.1", 0, ssl=ctx)
        smtps_port = smtps.sockets[0].getsockname()[1]
    print("ready %d %d %d" % (smtp.sockets[0].getsockname()[1], pop3.sockets[0].getsockname()[1], smtps_port), flush=True)
    await asyncio.Event().wait()


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    args = p.parse_args()
    events_path = os.path.join(args.dir, "events.txt")
    open(events_path, "w").close()
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
