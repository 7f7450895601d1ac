#!/usr/bin/env python3
"""A scripted lobby server on 127.0.0.1 speaking the suite's packet framing (docs/wire.md).

    lobby_server.py start --dir STATE --scenario PORT=NAME[:ARG[:ARG]] [--scenario ...]
                          [--lifetime SECONDS]
    lobby_server.py stop  --dir STATE
    lobby_server.py run   --dir STATE --scenario ... [--lifetime SECONDS]

Each PORT (on 127.0.0.1) plays one scenario with every connection it accepts:
  echo               answers every packet with the same packet
  raw_echo           sends back every byte as it comes, without reading packets or logging
                     them (for timing)
  send:N:SIZE        sends N packets right after accepting (main 1, sub 1..N, SIZE data bytes,
                     byte j of packet k being (k + j) % 251), then echoes
  burst:N:SIZE       the same N packets in one write, then echoes
  drip:N:SIZE        the same N packets written one byte at a time, then echoes
  limits             sends packets of 0, 1, 16383 and 16384 data bytes (main 2, the sub
                     command being the size), then echoes
  close              closes right after accepting
  close_after:N      echoes N packets, then closes
  close_mid          sends one whole packet (main 3, sub 1, 4 bytes), then the head of a
                     packet of 100 data bytes and 10 of them, then closes
  reset              sends one packet (main 3, sub 2), then resets the connection
  stall              reads and logs packets, answers nothing, keeps the connection open
  deaf               reads nothing and sends nothing, keeps the connection open
  bad:KIND           sends one whole packet (main 4, sub 1), then a head that is refused:
                     KIND small (size 7), big (size 16393), version (version 2) or check
                     (a wrong check byte), followed by 16 bytes, and keeps the connection
  backlog            listens without accepting and fills its queue with a connection of its
                     own, so that a further connection attempt gets no answer
  refuse             nothing listens on the port
  bank:STORE         the bank of main command 3, one request to a connection, from the account
                     store STORE (a JSON file; a relative name is read in --dir), which the test
                     writes and the server reads again and writes back for every request:
                       {"users": {"USERID": {"game_id": G, "nickname": N, "account": A,
                                            "password": DIGEST or null, "carried": C,
                                            "bank": B}},
                        "transfer_minimum": M, "kept": [W1, W2, W3],
                        "records": {"USERID": [{"number": K, "giver": G1, "receiver": G2,
                                    "giver_name": N1, "receiver_name": N2, "amount": X,
                                    "time": [Y, MO, DOW, D, H, MI, S, MS]}]},
                        "fault": {"sub": SUB, "kind": KIND}}
                     Passwords are digests only. The fault, when given, applies to every
                     request of sub SUB: "close" closes without an answer, "silent" answers
                     nothing and keeps the connection, "short" and "long" send each answer
                     record one byte short or long.
  logon:STORE        the logon of main command 1 from the account store STORE (JSON, read
                     again for every request; a relative name is read in --dir):
                       {"accounts": [{"user_id": U, "game_id": G, "account": A, "email": E,
                                      "password": DIGEST, "nickname": N, "face_id": F,
                                      "score": S, "bank": B, "gender": X, "moor": M,
                                      "underwrite": W, "pass_token": T, "bind_email": 0 or 1,
                                      "verify": ["matrix", "identity"], "identity": I,
                                      "refuse": {"code": C, "text": TEXT}}],
                        "email_codes": {"E": CODE}, "card_seed": SEED,
                        "update": {"must": 0 or 1, "advise": 0 or 1, "always": 0 or 1},
                        "code_refuse": {"code": C, "text": TEXT},
                        "close_delay": D, "finish_value": V,
                        "fault": {"sub": SUB, "kind": KIND}}
                     It answers a logon by game id (1), account (2) or e-mail and code (11)
                     with the refusals (101), the matrix card (103, passed by the request sent
                     again with flags 0) and the identity number (106, passed by a request with
                     the account's number), the update notice (200: "must" always, "advise"
                     while the request carries flag 2, "always" to every first request), then
                     the success (100 with the blocks
                     of signature, pass token and bind-e-mail flag) and the finish (102); an
                     e-mail code request (10) gets 110, or 101 with "code_refuse". A request of
                     a wrong size closes the
                     connection. The fault applies to the answer of sub SUB: "close" closes
                     instead, "silent" sends nothing, "short" and "long" send it one byte short
                     or long, "then_close" sends it and closes. Passwords are digests only and
                     never logged.

Every packet received is logged to STATE/packets.log as
    PORT CONN recv main=M sub=S size=N
and every packet sent by a scenario (not the echoes) as "PORT CONN send ...", with
"PORT CONN open" and "PORT CONN closed REASON" around each connection (CONN counts the
connections of the port from 1). "start" runs the server in the background (STATE/server.pid)
and returns once every listening port accepts; the server ends by itself after --lifetime
seconds (default 600) or on "stop". Standard library only.
"""
import argparse
import json
import os
import signal
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kivo_wire  # noqa: E402
import peer_process  # noqa: E402

LOG_LOCK = threading.Lock()
LOG = None


def log(text):
    if LOG:
        with LOG_LOCK:
            LOG.write(text + "\n")
            LOG.flush()


def pattern(k, size):
    return bytes((k + j) % 251 for j in range(size))


class Connection:
    """One accepted connection of a scenario port."""

    def __init__(self, port, number, conn, ending):
        self.port = port
        self.number = number
        self.conn = conn
        self.ending = ending
        self.reader = kivo_wire.PacketReader()

    def note(self, text):
        log("%d %d %s" % (self.port, self.number, text))

    def send(self, main, sub, data=b""):
        self.conn.sendall(kivo_wire.packet(main, sub, data))
        self.note("send main=%d sub=%d size=%d" % (main, sub, len(data)))

    def packets(self):
        """Yields received packets until the peer closes or the server ends."""
        while not self.ending.is_set():
            try:
                data = self.conn.recv(65536)
            except socket.timeout:
                continue
            if not data:
                return
            for main, sub, body in self.reader.feed(data):
                self.note("recv main=%d sub=%d size=%d" % (main, sub, len(body)))
                yield main, sub, body

    def echo(self, count=None):
        done = 0
        for main, sub, body in self.packets():
            self.conn.sendall(kivo_wire.packet(main, sub, body))
            done += 1
            if count is not None and done >= count:
                return


def numbered(args, count, defaults):
    values = list(defaults)
    for i, text in enumerate(args[:count]):
        values[i] = int(text)
    return values


def play(name, args, c):
    if name == "echo":
        c.echo()
    elif name == "raw_echo":
        while not c.ending.is_set():
            try:
                data = c.conn.recv(65536)
            except socket.timeout:
                continue
            if not data:
                return
            c.conn.sendall(data)
    elif name in ("send", "burst", "drip"):
        count, size = numbered(args, 2, (1, 16))
        stream = [kivo_wire.packet(1, k, pattern(k, size)) for k in range(1, count + 1)]
        if name == "send":
            for piece in stream:
                c.conn.sendall(piece)
        elif name == "burst":
            c.conn.sendall(b"".join(stream))
        else:
            for byte in b"".join(stream):
                c.conn.sendall(bytes([byte]))
                time.sleep(0.001)
        for k in range(1, count + 1):
            c.note("send main=1 sub=%d size=%d" % (k, size))
        c.echo()
    elif name == "limits":
        for size in (0, 1, kivo_wire.MAX_DATA - 1, kivo_wire.MAX_DATA):
            c.send(2, size % 65536, pattern(size % 251, size))
        c.echo()
    elif name == "close":
        pass
    elif name == "close_after":
        (count,) = numbered(args, 1, (1,))
        c.echo(count)
    elif name == "close_mid":
        c.send(3, 1, b"\x01\x02\x03\x04")
        c.conn.sendall(kivo_wire.head(3, 2, 100) + bytes(10))
        c.note("send main=3 sub=2 size=100 (10 sent)")
        time.sleep(0.2)
    elif name == "reset":
        c.send(3, 2)
        time.sleep(0.2)
        c.conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    elif name == "stall":
        for _ in c.packets():
            pass
    elif name == "deaf":
        c.ending.wait()
    elif name == "bad":
        kind = args[0] if args else "big"
        c.send(4, 1, b"good")
        if kind == "small":
            raw = kivo_wire.head(4, 2, 0, size=7)
        elif kind == "big":
            raw = kivo_wire.head(4, 2, 0, size=kivo_wire.MAX_PACKET + 1)
        elif kind == "version":
            raw = kivo_wire.head(4, 2, 0, version=2)
        else:
            good = kivo_wire.head(4, 2, 0)
            raw = good[:1] + bytes([(good[1] + 1) % 256]) + good[2:]
        c.conn.sendall(raw + bytes(range(16)))
        c.note("send bad head %s" % kind)
        for _ in c.packets():
            pass
    elif name == "bank":
        bank_play(args, c)
    elif name == "logon":
        logon_play(args, c)
    else:
        raise ValueError("unknown scenario " + name)


# ---------------------------------------------------------------------------------------------
# The bank of main command 3: an account store in a JSON file, one request to a connection
# (the logon's query of the figures and the transfer's second step come on the same one).

BANK = {"dir": "."}
BANK_LOCK = threading.Lock()
BANK_MAIN = 3

# Requests and their exact sizes.
BANK_REQUEST_SIZES = {102: 136, 400: 80, 401: 80, 402: 143, 404: 4, 407: 65, 409: 21, 412: 136,
                      415: 6}


def bank_text(data):
    """A NUL-terminated UTF-16 text of a request field."""
    text = data.decode("utf-16-le", "replace")
    return text.split("\0", 1)[0]


def bank_field(text, chars):
    """A WCHAR[chars] field: the text cut to chars - 1 and NUL-filled."""
    raw = text[:chars - 1].encode("utf-16-le")
    return raw + bytes(chars * 2 - len(raw))


def bank_digest(data):
    """The digest of a WCHAR[33] password field, None when it is all zero (the probe)."""
    if not any(data):
        return None
    return bank_text(data).upper()


def bank_operate(code, text=""):
    """CMD_GP_OperateResult: the code, then the text with its terminator."""
    return struct.pack("<I", code) + (text + "\0").encode("utf-16-le")


def bank_record(r):
    """CMD_GP_UserTransferRecordResult (164 bytes) from a record of the store."""
    time_fields = list(r.get("time", [2026, 1, 4, 1, 12, 0, 0, 0]))[:8]
    time_fields += [0] * (8 - len(time_fields))
    return (struct.pack("<III", r.get("number", 0), r.get("giver", 0), r.get("receiver", 0))
            + bank_field(r.get("giver_name", ""), 32) + bank_field(r.get("receiver_name", ""), 32)
            + struct.pack("<q", r.get("amount", 0)) + struct.pack("<8H", *time_fields))


def bank_store_path(args):
    name = args[0] if args else "bank_store.json"
    return name if os.path.isabs(name) else os.path.join(BANK["dir"], name)


def bank_load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def bank_save(path, store):
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(store, f, ensure_ascii=False, indent=1)
    os.replace(temporary, path)


def bank_find(store, by_name, target):
    """(user id, user) named by user name or nickname (by_name 1) or by game ID (0)."""
    for key, user in store.get("users", {}).items():
        if by_name:
            if target and target in (user.get("account"), user.get("nickname")):
                return key, user
        elif target.isdigit() and int(target) == user.get("game_id"):
            return key, user
    return None, None


class BankConnection:
    """The answers of one bank connection; the fault of the store shapes them."""

    def __init__(self, c, path):
        self.c = c
        self.path = path
        self.fault = None
        self.pending_transfer = None   # (by name, target) of a 407 answered with 408

    def answer(self, sub, data, request):
        if self.fault and self.fault.get("sub") == request:
            kind = self.fault.get("kind")
            if kind == "short":
                data = data[:-1]
            elif kind == "long":
                data = data + b"\0"
        self.c.send(BANK_MAIN, sub, data)

    def handle(self, sub, body):
        """False when the connection is to close now (the close fault, a request of a wrong
        size); the client closes it otherwise, once an answer has concluded its request."""
        with BANK_LOCK:
            store = bank_load(self.path)
            self.fault = store.get("fault")
            if self.fault and self.fault.get("sub") == sub:
                kind = self.fault.get("kind")
                if kind == "close":
                    self.c.note("bank fault close sub=%d" % sub)
                    return False
                if kind == "silent":
                    self.c.note("bank fault silent sub=%d" % sub)
                    return True
            if BANK_REQUEST_SIZES.get(sub) != len(body):
                self.c.note("bank refused sub=%d size=%d" % (sub, len(body)))
                return False
            self.dispatch(store, sub, body)
            bank_save(self.path, store)
            return True

    def user(self, store, body):
        (user_id,) = struct.unpack_from("<I", body, 0)
        return store.get("users", {}).get(str(user_id))

    def info(self, store, user, request):
        kept = list(store.get("kept", [0, 0, 0]))[:3]
        kept += [0] * (3 - len(kept))
        self.answer(403, struct.pack("<3Hqqq", *kept, user.get("carried", 0), user.get("bank", 0),
                                     store.get("transfer_minimum", 0)), request)

    def dispatch(self, store, sub, body):
        user = self.user(store, body) if sub != 407 else None
        if sub == 407:
            by_name = body[0]
            target = bank_text(body[1:65])
            key, found = bank_find(store, by_name, target)
            if found is None:
                self.answer(406, bank_operate(1, "您所要赠送的用户不存在，请检查后再次输入！"), sub)
                return
            self.pending_transfer = (by_name, target)
            self.answer(408, struct.pack("<I", found.get("game_id", 0)) + bank_field(found.get("nickname", ""), 32), sub)
            return
        if user is None:
            failure = {412: 414, 102: 901}.get(sub, 406)
            self.answer(failure, bank_operate(2, "用户信息不存在，请重新登录！"), sub)
            return
        if sub == 412:
            digest = bank_digest(body[4:70])
            stored = user.get("password")
            if stored is None:
                self.answer(414, bank_operate(100, "首次使用保险箱，请设置保险箱密码！"), sub)
                return
            if digest is None:
                self.answer(414, bank_operate(101), sub)
                return
            if digest != stored.upper():
                self.answer(414, bank_operate(1, "保险柜密码错误，请重新输入！"), sub)
                return
            self.answer(413, b"", sub)
            return
        if sub == 404:
            self.info(store, user, sub)
            return
        if sub == 415:
            self.answer(416, struct.pack("<qq", user.get("carried", 0), user.get("bank", 0)), sub)
            return
        if sub == 102:
            new = bank_digest(body[4:70])
            old = bank_digest(body[70:136])
            stored = user.get("password")
            if new is None:
                self.answer(901, bank_operate(3, "新保险柜密码无效！"), sub)
            elif (old is None and stored is not None) or (old is not None and (stored is None or old != stored.upper())):
                self.answer(901, bank_operate(4, "原保险柜密码错误，请重新输入！"), sub)
            else:
                user["password"] = new
                self.answer(900, bank_operate(0, "保险柜密码修改成功！"), sub)
            return
        if sub in (400, 401):
            (amount,) = struct.unpack_from("<q", body, 6)
            carried, bank = user.get("carried", 0), user.get("bank", 0)
            if sub == 400 and (amount <= 0 or amount > carried):
                self.answer(406, bank_operate(5, "您所携带的游戏币不足，存入失败！"), sub)
            elif sub == 401 and (amount <= 0 or amount > bank):
                self.answer(406, bank_operate(6, "您保管箱内的游戏币不足，取出失败！"), sub)
            else:
                if sub == 400:
                    user["carried"], user["bank"] = carried - amount, bank + amount
                else:
                    user["carried"], user["bank"] = carried + amount, bank - amount
                text = "存入成功！" if sub == 400 else "取出成功！"
                self.answer(405, struct.pack("<Iqq", 0, user["carried"], user["bank"]) + (text + "\0").encode("utf-16-le"), sub)
            return
        if sub == 402:
            by_name = body[4]
            (amount,) = struct.unpack_from("<q", body, 5)
            target = bank_text(body[13:77])
            key, found = bank_find(store, by_name, target)
            minimum = store.get("transfer_minimum", 0)
            bank = user.get("bank", 0)
            if self.pending_transfer != (by_name, target) or found is None:
                self.answer(406, bank_operate(7, "您所要赠送的用户不存在，请检查后再次输入！"), sub)
            elif amount < minimum or amount <= 0:
                self.answer(406, bank_operate(8, "赠送的游戏币数目不能少于 %d！" % minimum), sub)
            elif amount > bank or bank < minimum:
                self.answer(406, bank_operate(9, "您保管箱内的游戏币不足，赠送失败！"), sub)
            elif found is user:
                self.answer(406, bank_operate(10, "不能赠送给自己！"), sub)
            else:
                user["bank"] = bank - amount
                found["bank"] = found.get("bank", 0) + amount
                now = time.localtime()
                numbers = [r.get("number", 0) for rs in store.get("records", {}).values() for r in rs]
                record = {"number": max(numbers + [0]) + 1, "giver": user.get("game_id", 0),
                          "receiver": found.get("game_id", 0), "giver_name": user.get("nickname", ""),
                          "receiver_name": found.get("nickname", ""), "amount": amount,
                          "time": [now.tm_year, now.tm_mon, (now.tm_wday + 1) % 7, now.tm_mday,
                                   now.tm_hour, now.tm_min, now.tm_sec, 0]}
                records = store.setdefault("records", {})
                (user_id,) = struct.unpack_from("<I", body, 0)
                records.setdefault(str(user_id), []).append(record)
                records.setdefault(key, []).append(record)
                self.answer(417, struct.pack("<qq", user.get("carried", 0), user["bank"]) + bank_record(record), sub)
            self.pending_transfer = None
            return
        if sub == 409:
            last_seven = body[4]
            day = struct.unpack_from("<8H", body, 5)
            for r in store.get("records", {}).get(str(struct.unpack_from("<I", body, 0)[0]), []):
                t = list(r.get("time", [0] * 8))
                if last_seven or (t[0], t[1], t[3]) == (day[0], day[1], day[3]):
                    self.answer(410, bank_record(r), sub)
            self.answer(411, b"", sub)
            return
        return


def bank_play(args, c):
    """Scenario bank:STORE: answers the bank requests of one connection until the client
    closes it."""
    b = BankConnection(c, bank_store_path(args))
    for main, sub, body in c.packets():
        if main != BANK_MAIN:
            c.note("bank ignored main=%d sub=%d" % (main, sub))
            continue
        if not b.handle(sub, body):
            return


# ---------------------------------------------------------------------------------------------
# The logon of main command 1: an account store in a JSON file, several requests to a
# connection (a verification step's request comes again on the same one).

LOGON = {"dir": "."}
LOGON_MAIN = 1
LOGON_REQUEST_SIZES = {1: 180, 2: 240, 10: 200, 11: 215}

# Further requests of main 1 (registration and its checks), each handled by a function
# HANDLER(lc, sub, body, store) -> False to close the connection; its size in
# LOGON_REQUEST_SIZES.
LOGON_HANDLERS = {}

# Functions SENDER(lc, user, store) -> False to close, called after a logon success (100) and
# before the finish (102): the game list and anything else the server sends in between.
LOGON_AFTER_SUCCESS = []

# Other main commands on a logon port (the game list, the account services), each handled by a
# function HANDLER(lc, sub, body, store) -> False to close the connection.
LOGON_MAINS = {}

# The account services of main 3 on a logon port, each sub handled by a function
# HANDLER(lc, sub, body, store) -> False to close; a sub with no handler is noted and ignored.
ACCOUNT_MAIN = 3
ACCOUNT_HANDLERS = {}


def account_main(lc, sub, body, store):
    if sub not in ACCOUNT_HANDLERS:
        lc.c.note("account ignored sub=%d" % sub)
        return True
    return ACCOUNT_HANDLERS[sub](lc, sub, body, store)


LOGON_MAINS[ACCOUNT_MAIN] = account_main
LOGON_NOT_FOUND = "帐号不存在或者密码输入有误，请查证后再次尝试登录！"
LOGON_BAD_CODE = "邮箱验证码错误，请重新获取验证码！"
LOGON_BAD_IDENTITY = "身份证号码错误，请重新输入！"


def logon_success(user):
    """CMD_GP_LogonSuccess (241 bytes) and its typed blocks."""
    fixed = (struct.pack("<HIIIIIII", user.get("face_id", 0), user.get("user_id", 0),
                         user.get("game_id", 0), 0, user.get("custom_face", 0),
                         user.get("value3", 0), user.get("value1", 0), user.get("value2", 0))
             + struct.pack("<qqBB", user.get("score", 0), user.get("bank", 0),
                           user.get("gender", 1), user.get("moor", 1))
             + bank_field(user.get("account", ""), 32) + bank_field(user.get("nickname", ""), 32)
             + bytes(64) + bytes([1 if user.get("load_words") else 0]))
    blocks = b""
    for kind, key in ((3, "underwrite"), (10, "pass_token")):
        if user.get(key) is not None:
            data = (user[key] + "\0").encode("utf-16-le")
            blocks += struct.pack("<HH", len(data), kind) + data
    if user.get("bind_email") is not None:
        blocks += struct.pack("<HH", 1, 11) + bytes([user["bind_email"]])
    return fixed + blocks


class LogonConnection:
    """The answers of one logon connection; the fault of the store shapes them."""

    def __init__(self, c, path):
        self.c = c
        self.path = path
        self.fault = None
        self.passed = set()       # verification steps passed on this connection

    def answer(self, sub, data):
        """False when the fault closes the connection instead."""
        kind = self.fault.get("kind") if self.fault and self.fault.get("sub") == sub else None
        if kind == "close":
            self.c.note("logon fault close sub=%d" % sub)
            return False
        if kind == "silent":
            self.c.note("logon fault silent sub=%d" % sub)
            return True
        if kind == "short":
            data = data[:-1]
        elif kind == "long":
            data = data + b"\0"
        self.c.send(LOGON_MAIN, sub, data)
        if kind == "then_close":
            self.c.note("logon fault then_close sub=%d" % sub)
            return False
        return True

    def find(self, store, sub, body):
        for user in store.get("accounts", []):
            if sub == 2 and bank_text(body[136:200]) == user.get("account"):
                return user
            if sub == 1 and struct.unpack_from("<I", body, 70)[0] == user.get("game_id"):
                return user
            if sub == 11 and bank_text(body[70:200]).lower() == str(user.get("email", "")).lower():
                return user
        return None

    def handle(self, sub, body):
        with BANK_LOCK:
            store = bank_load(self.path)
        self.fault = store.get("fault")
        if LOGON_REQUEST_SIZES.get(sub) != len(body):
            self.c.note("logon refused sub=%d size=%d" % (sub, len(body)))
            return False
        if sub in LOGON_HANDLERS:
            return LOGON_HANDLERS[sub](self, sub, body, store)
        if sub == 10:
            if store.get("code_refuse"):
                refuse = store["code_refuse"]
                return self.answer(101, bank_operate(refuse.get("code", 1), refuse.get("text", "")))
            email = bank_text(body[70:200]).lower()
            known = email in {k.lower() for k in store.get("email_codes", {})}
            if known:
                return self.answer(110, bank_operate(0, "验证码已发送到您的邮箱，请查收！"))
            return self.answer(110, bank_operate(1, "该邮箱尚未绑定任何帐号！"))
        flags, identity_flag, identity = 0, 0, ""
        if sub == 2:
            flags, identity_flag, identity = body[200], body[201], bank_text(body[202:240])
        elif sub == 1:
            flags, identity_flag, identity = body[140], body[141], bank_text(body[142:180])
        update = store.get("update") or {}
        if flags & 1 and (update.get("must") or update.get("always") or (update.get("advise") and flags & 2)):
            return self.answer(200, bytes([1 if update.get("must") else 0,
                                           1 if update.get("advise") else 0]) + bytes(4))
        user = self.find(store, sub, body)
        if user is None:
            return self.answer(101, bank_operate(1, LOGON_NOT_FOUND))
        if sub == 11:
            codes = {k.lower(): v for k, v in store.get("email_codes", {}).items()}
            if bank_text(body[200:214]) != codes.get(str(user.get("email", "")).lower()):
                return self.answer(101, bank_operate(4, LOGON_BAD_CODE))
        elif bank_digest(body[70:136] if sub == 2 else body[74:140]) != str(user.get("password", "")).upper():
            return self.answer(101, bank_operate(3, LOGON_NOT_FOUND))
        if user.get("refuse"):
            refuse = user["refuse"]
            return self.answer(101, bank_operate(refuse.get("code", 1), refuse.get("text", "")))
        verify = user.get("verify", [])
        if flags == 0 and "matrix" in verify and "matrix_asked" in self.passed:
            self.passed.add("matrix")
        if "matrix" in verify and "matrix" not in self.passed:
            self.passed.add("matrix_asked")
            return self.answer(103, struct.pack("<I", store.get("card_seed", 0)))
        if "identity" in verify and "identity" not in self.passed:
            if identity_flag != 1:
                return self.answer(106, b"")
            if identity != user.get("identity"):
                return self.answer(101, bank_operate(5, LOGON_BAD_IDENTITY))
            self.passed.add("identity")
        if not self.answer(100, logon_success(user)):
            return False
        for sender in LOGON_AFTER_SUCCESS:
            if not sender(self, user, store):
                return False
        return self.answer(102, struct.pack("<HH", store.get("close_delay", 0), store.get("finish_value", 0)))


def logon_play(args, c):
    """Scenario logon:STORE: answers the logon requests of one connection until the client
    closes it."""
    name = args[0] if args else "logon_store.json"
    path = name if os.path.isabs(name) else os.path.join(LOGON["dir"], name)
    lc = LogonConnection(c, path)
    for main, sub, body in c.packets():
        if main in LOGON_MAINS:
            with BANK_LOCK:
                store = bank_load(path)
            if not LOGON_MAINS[main](lc, sub, body, store):
                return
            continue
        if main != LOGON_MAIN:
            c.note("logon ignored main=%d sub=%d" % (main, sub))
            continue
        if not lc.handle(sub, body):
            return


def load_extensions():
    """Every lobby_server_*.py beside this file adds the records of one more lobby service:
    its install(server) fills LOGON_HANDLERS, LOGON_AFTER_SUCCESS and LOGON_MAINS."""
    import glob
    import importlib
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "lobby_server_*.py"))):
        importlib.import_module(os.path.basename(path)[:-3]).install(sys.modules[__name__])


load_extensions()


def serve(port, scenario, ending):
    parts = scenario.split(":")
    name, args = parts[0], parts[1:]
    if name == "refuse":
        return
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    if name == "backlog":
        # With a backlog of 0 Linux keeps one connection waiting for accept; later SYNs are
        # dropped, so the client's attempt hears nothing until its own time limit.
        listener.listen(0)
        filler = socket.create_connection(("127.0.0.1", port), timeout=5)
        log("%d 0 backlog filled" % port)
        ending.wait()
        filler.close()
        listener.close()
        return
    listener.listen(16)
    listener.settimeout(0.2)
    number = 0
    while not ending.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        number += 1
        conn.settimeout(0.5)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        c = Connection(port, number, conn, ending)

        def handle(c=c):
            reason = "done"
            c.note("open")
            try:
                play(name, args, c)
            except kivo_wire.FramingError as error:
                reason = "bad packet: %s" % error
            except OSError as error:
                reason = "error: %s" % error
            finally:
                if name != "raw_echo" and c.reader.pending():
                    reason += " (%d bytes of a packet pending)" % c.reader.pending()
                c.note("closed %s" % reason)
                try:
                    c.conn.close()
                except OSError:
                    pass

        threading.Thread(target=handle, daemon=True).start()
    listener.close()


def parse_scenarios(items):
    result = []
    for item in items:
        port, _, scenario = item.partition("=")
        result.append((int(port), scenario))
    return result


def run(args):
    global LOG
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    LOG = open(os.path.join(state, "packets.log"), "a")
    BANK["dir"] = state
    LOGON["dir"] = state
    ending = threading.Event()

    def stop(signum, frame):
        ending.set()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    threads = []
    for port, scenario in parse_scenarios(args.scenario):
        t = threading.Thread(target=serve, args=(port, scenario, ending), daemon=True)
        t.start()
        threads.append(t)
    ending.wait(float(args.lifetime))
    ending.set()
    for t in threads:
        t.join(2)
    return 0


def listening_ports(args):
    return [port for port, scenario in parse_scenarios(args.scenario)
            if scenario.split(":")[0] not in ("refuse",)]


def start(args):
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    stop(args)
    open(os.path.join(state, "packets.log"), "w").close()
    command = [sys.executable, os.path.abspath(__file__), "run", "--dir", state,
               "--lifetime", str(args.lifetime)]
    for item in args.scenario:
        command += ["--scenario", item]
    # A backlog port is ready once its own connection is logged; probing it would use it up.
    plain = [p for p, scenario in parse_scenarios(args.scenario)
             if scenario.split(":")[0] not in ("refuse", "backlog")]
    backlog = [p for p, scenario in parse_scenarios(args.scenario) if scenario.split(":")[0] == "backlog"]

    def ready():
        with open(os.path.join(state, "packets.log")) as f:
            text = f.read()
        return (all("%d 0 backlog filled" % p in text for p in backlog)
                and all(peer_process.port_open(p) for p in plain))

    return peer_process.start_and_wait(
        command, state, "server", ready,
        "lobby_server: a port did not come up; see %s/server.out" % state, lambda: stop(args),
        output=".out")


def stop(args):
    return peer_process.stop_by_pid_file(args.dir, "server", seconds=8)


def main(argv):
    parser = argparse.ArgumentParser(description="scripted lobby server on 127.0.0.1")
    parser.add_argument("command", choices=["start", "stop", "run"])
    parser.add_argument("--dir", required=True)
    parser.add_argument("--scenario", action="append", default=[])
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args(argv)
    if args.command == "stop":
        return stop(args)
    if args.command == "start":
        return start(args)
    return run(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
