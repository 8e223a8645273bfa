#!/usr/bin/python3
"""Reads one raw message on standard input and prints its subject and body as
a mail reader sees them (Python's email parser, default policy), as JSON.
Line ends of the body are given as LF."""
import email
import email.policy
import json
import sys

msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
body = msg.get_content().replace("\r\n", "\n")
json.dump({"subject": str(msg["subject"]), "body": body,
           "transfer_encoding": str(msg["content-transfer-encoding"] or "")}, sys.stdout)
