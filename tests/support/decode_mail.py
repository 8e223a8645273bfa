#!/usr/bin/python3
"""Reads one raw message on standard input and prints its subject, body and
senders as a mail reader sees them (Python's email parser, default policy), as
JSON. Line ends of the body are given as LF; each sender is [name, address]."""
import email
import email.policy
import json
import sys

msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
body = msg.get_content().replace("\r\n", "\n")
senders = [[a.display_name, a.addr_spec] for a in msg["from"].addresses] if msg["from"] is not None else []
json.dump({"subject": str(msg["subject"]), "body": body,
           "transfer_encoding": str(msg["content-transfer-encoding"] or ""), "senders": senders}, sys.stdout)
