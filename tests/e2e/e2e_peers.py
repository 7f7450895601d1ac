#!/usr/bin/env python3
"""Starts and stops the servers of the whole-road scenario (a CTest fixture).

    e2e_peers.py start TESTS_DIR
    e2e_peers.py stop  TESTS_DIR

The suite as this build installs it (cmake --install of the build folder, KIVO_BUILD or the
parent of TESTS_DIR) becomes the update tree of an nginx on 127.0.0.1 (key Http in ports.ini),
with the lobby's server list naming one server, "Demo", on the scripted lobby server (key Logon)
and ClientConnection.ini pointing the launcher at the tree. The lobby server's account store
holds the demo account of the main job (account "demo", password "demo123") and a small game list
(one type, two games, two rooms of the first). Everything lives
in TESTS_DIR/e2e_peers: content/ (the installation), www/tree/ (the update tree), server/
(store and packets.log), nginx/. Ports from 127.0.0.1:18450-18459.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "..", "peers")
sys.path.insert(0, PEERS)
from peer_fixture import fixture_main  # noqa: E402

DEMO_ACCOUNT = "demo"
DEMO_PASSWORD = "demo123"


def demo_store():
    return {
        "accounts": [{
            "user_id": 10001, "game_id": 880001, "account": DEMO_ACCOUNT,
            "email": "demo@example.com",
            "password": hashlib.md5(DEMO_PASSWORD.encode("ascii")).hexdigest().upper(),
            "nickname": "演示玩家", "face_id": 3, "score": 20260, "bank": 1000,
            "gender": 1, "moor": 1, "underwrite": "欢迎来到游戏中心", "bind_email": 1,
        }],
        "close_delay": 0, "finish_value": 0,
        # The games the lobby lists after the logon, and the rooms of the first when asked.
        "game_list": {
            "types": [{"id": 1, "sort": 1, "name": "棋牌游戏"}],
            "kinds": [
                {"id": 10, "type": 1, "sort": 1, "game": 10, "online": 12, "full": 500,
                 "name": "中国象棋", "process": "Chess.exe"},
                {"id": 11, "type": 1, "sort": 2, "game": 11, "online": 30, "full": 500,
                 "name": "斗地主", "process": "Land.exe"},
            ],
            "rooms": {"10": {"servers": [
                {"id": 100, "kind": 10, "sort": 1, "port": 19999, "online": 5, "full": 100,
                 "addr": "127.0.0.1", "name": "新手房"},
                {"id": 101, "kind": 10, "sort": 2, "port": 19998, "online": 7, "full": 100,
                 "addr": "127.0.0.1", "name": "高手房"},
            ]}},
        },
    }


def build_content(state, http, logon):
    build = os.environ.get("KIVO_BUILD") or os.path.dirname(os.path.dirname(state))
    content = os.path.join(state, "content")
    shutil.rmtree(content, ignore_errors=True)
    subprocess.run(["cmake", "--install", build, "--prefix", content], check=True,
                   stdout=subprocess.DEVNULL)
    url = "http://127.0.0.1:%d/tree/" % http
    subprocess.run([sys.executable, os.path.join(PEERS, "server_list.py"), content,
                    "Demo=%d" % logon, "--default", "Demo"], check=True)
    # The launcher's part of the connection file, beside the lobby's default server.
    connection = os.path.join(content, "ClientConnection.ini")
    with open(connection, encoding="ascii") as f:
        text = f.read()
    with open(connection, "w", encoding="ascii", newline="") as f:
        f.write("[Update]\r\nUrl=%s\r\n" % url + text)
    www = os.path.join(state, "www")
    shutil.rmtree(www, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(PEERS, "make_update_tree.py"), content,
                    os.path.join(www, "tree"), "--connection-ini", connection], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(state, "update_url.txt"), "w", encoding="ascii") as f:
        f.write(url + "\n")
    return www


def plan(p):
    http = p.port("Http")
    logon = p.port("Logon")
    www = build_content(p.state_dir, http, logon)
    server = os.path.join(p.state_dir, "server")
    os.makedirs(server, exist_ok=True)
    with open(os.path.join(server, "logon_store.json"), "w", encoding="utf-8") as f:
        json.dump(demo_store(), f, ensure_ascii=False)
    p.peer("nginx_peer.py", "nginx", "--root", www, "--http", str(http))
    p.peer("lobby_server.py", "server", "--scenario", "%d=logon:logon_store.json" % logon)


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "e2e_peers", range(18450, 18460), plan,
                          lifetime=900))
