#!/usr/bin/python3
"""SMTP sink for tests, bound to 127.0.0.1 only.

serve DIR USER PASSWORD
    Makes a throw-away CA and a server certificate for 127.0.0.1 in DIR, listens with
    STARTTLS and AUTH both required, refuses recipients whose address starts with
    "refused", and stores each accepted mail as DIR/mail-N.eml with DIR/mail-N.json
    (envelope, whether TLS and AUTH were in force, and the MIME tree). Prints
    "READY <port> <ca file>" once it listens; stops when its standard input closes.
parse FILE
    Prints the MIME tree of a stored mail (the same form as in the .json files).
"""

import email
import email.policy
import hashlib
import json
import logging
import os
import socket
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def tree(part):
    node = {"type": part.get_content_type()}
    if part.is_multipart():
        node["children"] = [tree(child) for child in part.iter_parts()]
        return node
    payload = part.get_payload(decode=True) or b""
    node["content_id"] = part.get("Content-ID")
    node["disposition"] = part.get_content_disposition()
    node["filename"] = part.get_filename()
    node["transfer_encoding"] = part.get("Content-Transfer-Encoding")
    node["size"] = len(payload)
    node["sha256"] = hashlib.sha256(payload).hexdigest()
    if part.get_content_maintype() == "text":
        # Text in its local form: a mail's CRLF line ends read as "\n".
        text = payload.decode(part.get_content_charset() or "utf-8")
        node["text"] = text.replace("\r\n", "\n")
    return node


def describe(raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    return {
        "from": str(message.get("From")),
        "to": str(message.get("To")),
        "subject": str(message.get("Subject")),
        "tree": tree(message),
    }


def make_certificates(folder):
    ca_key = os.path.join(folder, "ca.key")
    ca_crt = os.path.join(folder, "ca.crt")
    key = os.path.join(folder, "server.key")
    csr = os.path.join(folder, "server.csr")
    crt = os.path.join(folder, "server.crt")
    ext = os.path.join(folder, "server.ext")
    quiet = {"check": True, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=Veltora Test CA", "-keyout", ca_key, "-out", ca_crt], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", csr], **quiet)
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_crt, "-CAkey", ca_key,
                    "-CAcreateserial", "-days", "1", "-extfile", ext, "-out", crt], **quiet)
    return ca_crt, crt, key


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "mail-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        record = describe(envelope.original_content)
        record["mail_from"] = envelope.mail_from
        record["rcpt_tos"] = envelope.rcpt_tos
        record["tls"] = session.ssl is not None
        record["authenticated"] = bool(session.authenticated)
        record["login"] = session.auth_data.login.decode() if session.auth_data else None
        with open(base + ".json.tmp", "w") as f:
            json.dump(record, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


def serve(folder, user, password):
    # Refused handshakes and logins are what some tests want; keep the output quiet.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore", DeprecationWarning)
    ca_crt, crt, key = make_certificates(folder)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(crt, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Controller(Handler(folder), hostname="127.0.0.1", port=port,
                            tls_context=context, require_starttls=True,
                            authenticator=authenticator, auth_required=True,
                            auth_require_tls=True)
    controller.start()
    print("READY %d %s" % (port, ca_crt), flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "serve":
        serve(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 3 and sys.argv[1] == "parse":
        with open(sys.argv[2], "rb") as f:
            print(json.dumps(describe(f.read())))
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
