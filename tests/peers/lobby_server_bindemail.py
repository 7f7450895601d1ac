"""The bind e-mail request of the scripted lobby server (loaded by lobby_server.py).

Main 3 sub 500, CMD_GP_BindEmail (280 bytes): DWORD user id at 0, WCHAR[33] logon pass at 4,
WCHAR[33] machine id at 70, WCHAR[65] e-mail at 136, WCHAR[7] code at 266. A request of
another size closes the connection. Answers, each CMD_GP_OperateResult:
  901 code 1 "帐号不存在，请重新登录！"       no account of the store has the user id
  901 code 2 "验证码错误，请重新获取验证码！"  the code is not the one of "email_codes" for the
                                             address (the address compared without case)
  901 with "bind_refuse"                     the store holds {"bind_refuse": {"code": C,
                                             "text": T}}: every request refused with them (an
                                             empty text lets the client use its own)
  900 code 0 "邮箱绑定成功！"                 otherwise; the account's "email" becomes the
                                             address in the store (written back), so that a
                                             later logon by e-mail finds it
The store is the logon scenario's (logon:STORE); the e-mail code request (main 1 sub 10) is
answered there. The logon pass is compared with nothing and never logged; the server notes
"bindemail user=U email=E result=R" for each request.
"""
import struct

BIND_SUB = 500
BIND_SIZE = 280
ACCOUNT_MAIN = 3
BIND_NO_USER = "帐号不存在，请重新登录！"
BIND_BAD_CODE = "验证码错误，请重新获取验证码！"
BIND_DONE = "邮箱绑定成功！"


def install(server):
    def bind_email(lc, sub, body, store):
        if len(body) != BIND_SIZE:
            lc.c.note("bindemail refused size=%d" % len(body))
            return False
        user_id = struct.unpack_from("<I", body, 0)[0]
        email = server.bank_text(body[136:266])
        code = server.bank_text(body[266:280])
        refuse = store.get("bind_refuse")
        user = None
        for account in store.get("accounts", []):
            if account.get("user_id") == user_id:
                user = account
        if refuse:
            result, text = refuse.get("code", 1), refuse.get("text", "")
        elif user is None:
            result, text = 1, BIND_NO_USER
        else:
            codes = {k.lower(): v for k, v in store.get("email_codes", {}).items()}
            if code != codes.get(email.lower()):
                result, text = 2, BIND_BAD_CODE
            else:
                result, text = 0, BIND_DONE
                with server.BANK_LOCK:
                    fresh = server.bank_load(lc.path)
                    for account in fresh.get("accounts", []):
                        if account.get("user_id") == user_id:
                            account["email"] = email
                    server.bank_save(lc.path, fresh)
        lc.c.note("bindemail user=%d email=%s result=%d" % (user_id, email, result))
        lc.c.send(ACCOUNT_MAIN, 900 if result == 0 else 901, server.bank_operate(result, text))
        return True

    server.ACCOUNT_HANDLERS[BIND_SUB] = bind_email
