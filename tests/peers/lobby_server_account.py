"""The account services of main command 3 on a logon port of the scripted lobby server
(installed by lobby_server.py, which loads this module by itself).

Requests, each checked against its size (a wrong size is noted and closes the connection):
  100 bind machine (137 bytes)       1 bind / 0 unbind, user id, digest of the typed password,
                                     machine id; the digest must be the account's password
  101 modify logon pass (136 bytes)  user id, digest of the new password, digest of the old;
                                     the old digest must be the account's password
  103 modify signature (72-134)      user id, logon pass, signature
  302 query detailed data (70)       user id, logon pass; answered with 301
  303 modify detailed data (71+)     0, user id, logon pass, typed blocks (WORD size, WORD type,
                                     UTF-16 text with its terminator)

The account is found in the logon store's "accounts" by "user_id"; the logon pass of 103, 302
and 303 must be the account's "password" digest or its "pass_token". A change is written back to
the store: "underwrite", "moor" (0 or 1), "password" (the new digest) and "individual" (an object
of block type -> text, the type given as a decimal string). The answer to a change is 900 with
the store's "service_success" text (default "操作成功！"), or 901 with "帐号或密码错误！" when
the account or its proof is wrong.

Store keys of the tests:
  "service_refuse": {"sub": SUB, "code": C, "text": T}   refuse requests of SUB with 901
  "service_fault": {"sub": SUB, "kind": KIND}            for requests of SUB: "close" closes
                                                         without an answer, "silent" answers
                                                         nothing, "short" sends a 900 of 3 bytes
  "individual_raw": HEX                                  the body of the 301 answer as given
Notes in packets.log: "account sub=SUB ok|refused|fault KIND|bad size N". Passwords and digests
are never logged.
"""
import struct

SIZES = {100: (137, 137), 101: (136, 136), 103: (72, 134), 302: (70, 70), 303: (71, 16384)}
SUCCESS = "操作成功！"
WRONG = "帐号或密码错误！"


def install(server):
    for sub in SIZES:
        server.ACCOUNT_HANDLERS[sub] = handler(server)


def find(store, user_id):
    for user in store.get("accounts", []):
        if user.get("user_id") == user_id:
            return user
    return None


def proves(server, user, data):
    """Whether a WCHAR[33] logon pass field is the account's digest or pass token."""
    text = server.bank_text(data)
    return bool(text) and (text.upper() == str(user.get("password", "")).upper()
                           or text == user.get("pass_token"))


def blocks(data):
    """The typed blocks of a change, {type: text}."""
    found = {}
    offset = 0
    while offset + 4 <= len(data):
        size, kind = struct.unpack_from("<HH", data, offset)
        if kind == 0 or offset + 4 + size > len(data):
            break
        found[str(kind)] = data[offset + 4:offset + 4 + size].decode("utf-16-le", "replace").split("\0", 1)[0]
        offset += 4 + size
    return found


def individual_answer(user):
    body = struct.pack("<I", user.get("user_id", 0))
    for kind, text in sorted(user.get("individual", {}).items(), key=lambda item: int(item[0])):
        data = (text + "\0").encode("utf-16-le")
        body += struct.pack("<HH", len(data), int(kind)) + data
    return body


def handler(server):
    def handle(lc, sub, body, store):
        low, high = SIZES[sub]
        if not low <= len(body) <= high:
            lc.c.note("account sub=%d bad size %d" % (sub, len(body)))
            return False
        fault = store.get("service_fault") or {}
        if fault.get("sub") == sub:
            kind = fault.get("kind")
            lc.c.note("account sub=%d fault %s" % (sub, kind))
            if kind == "close":
                return False
            if kind == "short":
                lc.c.send(server.ACCOUNT_MAIN, 900, b"\0\0\0")
            return True
        refuse = store.get("service_refuse") or {}
        if refuse.get("sub") == sub:
            lc.c.note("account sub=%d refused" % sub)
            lc.c.send(server.ACCOUNT_MAIN, 901, server.bank_operate(refuse.get("code", 1), refuse.get("text", "")))
            return True
        if sub == 100:
            user = find(store, struct.unpack_from("<I", body, 1)[0])
            right = user is not None and server.bank_digest(body[5:71]) == str(user.get("password", "")).upper()
        elif sub == 101:
            user = find(store, struct.unpack_from("<I", body, 0)[0])
            right = user is not None and server.bank_digest(body[70:136]) == str(user.get("password", "")).upper()
        elif sub == 303:
            user = find(store, struct.unpack_from("<I", body, 1)[0])
            right = user is not None and proves(server, user, body[5:71])
        else:
            user = find(store, struct.unpack_from("<I", body, 0)[0])
            right = user is not None and proves(server, user, body[4:70])
        if not right:
            lc.c.note("account sub=%d refused" % sub)
            lc.c.send(server.ACCOUNT_MAIN, 901, server.bank_operate(1, WRONG))
            return True
        if sub == 302:
            lc.c.note("account sub=%d ok" % sub)
            raw = store.get("individual_raw")
            lc.c.send(server.ACCOUNT_MAIN, 301, bytes.fromhex(raw) if raw else individual_answer(user))
            return True
        with server.BANK_LOCK:
            current = server.bank_load(lc.path)
            target = find(current, user["user_id"])
            if sub == 100:
                target["moor"] = 1 if body[0] == 1 else 0
            elif sub == 101:
                target["password"] = server.bank_text(body[4:70]).upper()
            elif sub == 103:
                target["underwrite"] = server.bank_text(body[70:])
            elif sub == 303:
                target["individual"] = blocks(body[71:])
            server.bank_save(lc.path, current)
        lc.c.note("account sub=%d ok" % sub)
        lc.c.send(server.ACCOUNT_MAIN, 900, server.bank_operate(0, store.get("service_success", SUCCESS)))
        return True
    return handle
