"""The registration records of the scripted lobby server's logon (main command 1), loaded by
lobby_server.py: the account-name check (sub 4, 64 bytes), the SMS code request (sub 12,
94 bytes) and the registration (sub 3, 1160 bytes), from the logon scenario's account store.

Store keys (besides those of the logon scenario):
    "taken_names": [NAME, ...]          names taken besides the accounts' own
    "sms_codes": {"MOBILE": "CODE"}     the code each mobile number receives
    "sms_refuse": {"code": C, "text": T}    every code request answered 110 with C and T
    "register_refuse": {"code": C, "text": T}   every registration answered 101 with C and T

Answers:
    sub 4   104 "恭喜您，该用户名可以使用！" (the whole packet a text), or 105 (code 1,
            "该用户名已被注册，请换一个再试！") when the name (case ignored) is an account's or
            taken
    sub 12  110 code 0 "验证码已发送到您的手机，请注意查收！" for a mobile of "sms_codes",
            110 code 3 "该手机号码无法接收验证码！" for another, or the "sms_refuse"
    sub 3   101 code 9 "注册信息有误！" when the record breaks its layout (the byte at 134 is
            not 1 or a byte that must be 0 is not), the "register_refuse", 101 code 2 (the
            taken text) for a taken name, 101 code 4 "手机验证码错误，请重新获取！" when the
            code is not the mobile's; else a new account in the store (user and game id one
            above the highest, nickname the name, "password" the request's digest, "mobile",
            "flags" the logon flags of the request) and the logon's success: 100, the senders
            of LOGON_AFTER_SUCCESS, 102.
The fault of the store applies to these answers as to the logon's. Digests are stored, never
logged; the server notes "register created user=U" for a new account.
"""
import struct

SERVER = None

NAME_FREE = "恭喜您，该用户名可以使用！"
NAME_TAKEN = "该用户名已被注册，请换一个再试！"
CODE_SENT = "验证码已发送到您的手机，请注意查收！"
CODE_NO_PHONE = "该手机号码无法接收验证码！"
REGISTER_BAD_RECORD = "注册信息有误！"
REGISTER_BAD_CODE = "手机验证码错误，请重新获取！"


def taken(store, name):
    names = {str(a.get("account", "")).lower() for a in store.get("accounts", [])}
    names |= {str(n).lower() for n in store.get("taken_names", [])}
    return name.lower() in names


def check_name(lc, sub, body, store):
    s = SERVER
    name = s.bank_text(body[0:64])
    if taken(store, name):
        return lc.answer(105, s.bank_operate(1, NAME_TAKEN))
    return lc.answer(104, (NAME_FREE + "\0").encode("utf-16-le"))


def sms_code(lc, sub, body, store):
    s = SERVER
    refuse = store.get("sms_refuse")
    if refuse:
        return lc.answer(110, s.bank_operate(refuse.get("code", 1), refuse.get("text", "")))
    mobile = s.bank_text(body[70:94])
    if mobile in store.get("sms_codes", {}):
        return lc.answer(110, s.bank_operate(0, CODE_SENT))
    return lc.answer(110, s.bank_operate(3, CODE_NO_PHONE))


def register(lc, sub, body, store):
    s = SERVER
    name = s.bank_text(body[70:134])
    digest = s.bank_text(body[135:201]).upper()
    mobile = s.bank_text(body[271:295])
    flags = body[1145]
    code = s.bank_text(body[1146:1160])
    if body[134] != 1 or any(body[201:271]) or any(body[295:1145]) or len(digest) != 32:
        lc.c.note("register bad record")
        return lc.answer(101, s.bank_operate(9, REGISTER_BAD_RECORD))
    refuse = store.get("register_refuse")
    if refuse:
        return lc.answer(101, s.bank_operate(refuse.get("code", 1), refuse.get("text", "")))
    with s.BANK_LOCK:
        store = s.bank_load(lc.path)
        if taken(store, name):
            user = None
            answer = (2, NAME_TAKEN)
        elif store.get("sms_codes", {}).get(mobile) != code:
            user = None
            answer = (4, REGISTER_BAD_CODE)
        else:
            accounts = store.setdefault("accounts", [])
            user = {"user_id": max([a.get("user_id", 0) for a in accounts] + [1000]) + 1,
                    "game_id": max([a.get("game_id", 0) for a in accounts] + [100000]) + 1,
                    "account": name, "nickname": name, "password": digest, "mobile": mobile,
                    "flags": flags, "face_id": 0, "score": 0, "bank": 0, "gender": 1, "moor": 0}
            accounts.append(user)
            s.bank_save(lc.path, store)
    if user is None:
        return lc.answer(101, s.bank_operate(*answer))
    lc.c.note("register created user=%d" % user["user_id"])
    if not lc.answer(100, s.logon_success(user)):
        return False
    for sender in s.LOGON_AFTER_SUCCESS:
        if not sender(lc, user, store):
            return False
    return lc.answer(102, struct.pack("<HH", store.get("close_delay", 0), store.get("finish_value", 0)))


def install(server):
    global SERVER
    SERVER = server
    server.LOGON_HANDLERS[3] = register
    server.LOGON_HANDLERS[4] = check_name
    server.LOGON_HANDLERS[12] = sms_code
    server.LOGON_REQUEST_SIZES[3] = 1160
    server.LOGON_REQUEST_SIZES[4] = 64
    server.LOGON_REQUEST_SIZES[12] = 94
