"""The game list of main command 2 on a logon port of lobby_server.py (scenario logon:STORE).

After a logon success, and only when the store has a "game_list" object, the server sends the
list in the order the lobby consumes it: types (100), kinds (101), nodes (102), pages (103),
servers (104), the extra pair (105) when given, then the finish (200). Arrays are split into
packets of whole records of at most 16384 data bytes. On any connection of the port (with or
without a logon) it answers a request for the rooms of kinds (2.2) with the nodes, pages and
servers of those kinds (102, 103, 104) and then 201 naming the kinds, and a request for online
counts (2.3) with 300 (every kind it knows) and 301 (the requested servers it knows).

Store keys (in the logon store, under "game_list"; every field of a record is optional, 0 or ""):
    "types":   [{"id", "join", "sort", "name"}]
    "kinds":   [{"id", "type", "join", "sort", "game", "online", "full", "name", "process"}]
    "nodes":   [{"id", "kind", "join", "sort", "name"}]
    "pages":   [{"id", "kind", "node", "sort", "carried", "name"}]
    "servers": [{"id", "kind", "node", "sort", "port", "online", "full", "addr", "name"}]
    "extra":   [WORD, DWORD]                  the pair of 105
    "rooms":   {"KIND": {"nodes": [...], "pages": [...], "servers": [...]}}
                                              the answer to 2.2 for that kind
    "online":  {"kinds": {"ID": N}, "servers": {"ID": N}}
                                              counts of 300 / 301 (else the record's "online")
    "big":     {"kinds": K, "servers": S}     adds type 1000, kinds 1001.. (K of them) and
                                              servers 2001.. (S of them, server i in kind
                                              1001 + i % K, online i % 97, full 100) to the list
    "faults":  ["orphans", "duplicates", "wrong_size"]
        orphans     after the servers: kind 9001 of the missing type 9999, node 9201 and
                    server 9101 of the missing kind 9999, page 9301 of the missing node 9999,
                    each sent "orphan_repeat" times (default 3)
        duplicates  every array of the list sent twice
        wrong_size  before the finish: for each sub 100 to 104 one record (ids 9400 to 9404)
                    one byte long and one one byte short, 105 of 8 bytes, 300 with a count of
                    3 in 14 bytes, 300 of 1 byte and 201 of 5 bytes; none may be applied
    "silent":  ["list", "servers", "online"]  leaves the list out after logon, or answers no
                                              2.2 / 2.3 (the request is still logged)
    "no_finish": true                         leaves 201 out of the answer to 2.2

Log lines (beside the packet lines): "gamelist sent list types=T kinds=K nodes=N pages=P
servers=S", "gamelist request servers kinds=A,B,...", "gamelist request online n=N ids=A,B,..."
(at most the first 16 ids).
"""
import struct

MAIN = 2
PACKET = 16384

SUB_GET_SERVER_LIST = 2
SUB_GET_ONLINE = 3

def text(value, chars):
    data = str(value or "").encode("utf-16-le")[: 2 * (chars - 1)]
    return data + bytes(2 * chars - len(data))


def pack_type(r):
    return struct.pack("<HHH", r.get("join", 0), r.get("sort", 0), r.get("id", 0)) + text(r.get("name"), 32)


def pack_kind(r):
    return (struct.pack("<HHHHHII", r.get("type", 0), r.get("join", 0), r.get("sort", 0), r.get("id", 0),
                        r.get("game", 0), r.get("online", 0), r.get("full", 0))
            + text(r.get("name"), 32) + text(r.get("process"), 32))


def pack_node(r):
    return struct.pack("<HHHH", r.get("kind", 0), r.get("join", 0), r.get("sort", 0), r.get("id", 0)) + text(r.get("name"), 32)


def pack_page(r):
    return (struct.pack("<HHHHH", r.get("id", 0), r.get("kind", 0), r.get("node", 0), r.get("sort", 0),
                        r.get("carried", 0)) + text(r.get("name"), 32))


def pack_server(r):
    return (struct.pack("<HHHHHII", r.get("kind", 0), r.get("node", 0), r.get("sort", 0), r.get("id", 0),
                        r.get("port", 0), r.get("online", 0), r.get("full", 0))
            + text(r.get("addr"), 32) + text(r.get("name"), 32))


# Sub, key in the store, packer, record size.
ARRAYS = [
    (100, "types", pack_type, 70),
    (101, "kinds", pack_kind, 146),
    (102, "nodes", pack_node, 72),
    (103, "pages", pack_page, 74),
    (104, "servers", pack_server, 146),
]


def send_array(c, sub, records, packer, size):
    """Whole records, at most PACKET bytes to a packet; an empty list sends nothing."""
    per_packet = PACKET // size
    for start in range(0, len(records), per_packet):
        c.send(MAIN, sub, b"".join(packer(r) for r in records[start:start + per_packet]))


def big_list(spec):
    kinds = int(spec.get("kinds", 50))
    servers = int(spec.get("servers", 1009))
    out = {
        "types": [{"id": 1000, "sort": 1000, "name": "大厅"}],
        "kinds": [{"id": 1001 + k, "type": 1000, "sort": k, "name": "游戏%d" % (k + 1),
                   "process": "Game%d.exe" % (k + 1)} for k in range(kinds)],
        "servers": [{"id": 2001 + i, "kind": 1001 + i % kinds, "sort": i, "port": 10000 + i,
                     "online": i % 97, "full": 100, "addr": "127.0.0.1", "name": "房间%d" % (i + 1)}
                    for i in range(servers)],
    }
    return out


def full_list(game_list):
    """The list's arrays with the generated big list appended."""
    arrays = {key: list(game_list.get(key, [])) for _, key, _, _ in ARRAYS}
    if game_list.get("big"):
        for key, records in big_list(game_list["big"]).items():
            arrays[key].extend(records)
    return arrays


def send_orphans(c, repeat):
    orphans = [
        (101, pack_kind({"id": 9001, "type": 9999, "name": "无类型", "process": "Orphan.exe"})),
        (102, pack_node({"id": 9201, "kind": 9999, "name": "无游戏节点"})),
        (104, pack_server({"id": 9101, "kind": 9999, "addr": "127.0.0.1", "name": "无游戏房间"})),
        (103, pack_page({"id": 9301, "node": 9999, "name": "无节点页"})),
    ]
    for _ in range(repeat):
        for sub, data in orphans:
            c.send(MAIN, sub, data)


def send_wrong_sizes(c):
    for offset, (sub, _, packer, _size) in enumerate(ARRAYS):
        record = packer({"id": 9400 + offset, "kind": 9400, "type": 9400, "name": "错误"})
        c.send(MAIN, sub, record + b"\0")
        c.send(MAIN, sub, record[:-1])
    c.send(MAIN, 105, struct.pack("<HIH", 7, 7, 0))
    c.send(MAIN, 300, struct.pack("<H", 3) + struct.pack("<HI", 1001, 77) * 2)
    c.send(MAIN, 300, b"\x01")
    c.send(MAIN, 201, b"\x01\x00\x02\x00\x03")


def send_list(lc, user, store):
    """After a logon success: the list, when the store has one."""
    game_list = store.get("game_list")
    if not game_list or "list" in game_list.get("silent", []):
        return True
    c = lc.c
    faults = game_list.get("faults", [])
    arrays = full_list(game_list)
    rounds = 2 if "duplicates" in faults else 1
    for sub, key, packer, size in ARRAYS:
        for _ in range(rounds):
            send_array(c, sub, arrays[key], packer, size)
        if sub == 104 and "orphans" in faults:
            send_orphans(c, int(game_list.get("orphan_repeat", 3)))
    extra = game_list.get("extra")
    if extra:
        c.send(MAIN, 105, struct.pack("<HI", int(extra[0]), int(extra[1])))
    if "wrong_size" in faults:
        send_wrong_sizes(c)
    c.send(MAIN, 200)
    c.note("gamelist sent list " + " ".join("%s=%d" % (key, len(arrays[key])) for _, key, _, _ in ARRAYS))
    return True


def answer_servers(c, game_list, body):
    if len(body) == 0 or len(body) % 2 or len(body) > 512:
        c.note("gamelist refused servers size=%d" % len(body))
        return False
    kinds = list(struct.unpack("<%dH" % (len(body) // 2), body))
    c.note("gamelist request servers kinds=" + ",".join(str(k) for k in kinds))
    if "servers" in game_list.get("silent", []):
        return True
    rooms = game_list.get("rooms", {})
    for sub, key, packer, size in ARRAYS[2:]:
        records = []
        for kind in kinds:
            records.extend(rooms.get(str(kind), {}).get(key, []))
        send_array(c, sub, records, packer, size)
    if not game_list.get("no_finish"):
        c.send(MAIN, 201, body)
    return True


def answer_online(c, game_list, body):
    if len(body) < 2:
        c.note("gamelist refused online size=%d" % len(body))
        return False
    (count,) = struct.unpack_from("<H", body)
    if len(body) != 2 + 2 * count or count > 1024:
        c.note("gamelist refused online size=%d count=%d" % (len(body), count))
        return False
    ids = list(struct.unpack_from("<%dH" % count, body, 2))
    c.note("gamelist request online n=%d ids=%s" % (count, ",".join(str(i) for i in ids[:16])))
    if "online" in game_list.get("silent", []):
        return True
    arrays = full_list(game_list)
    for kind_rooms in game_list.get("rooms", {}).values():
        arrays["servers"].extend(kind_rooms.get("servers", []))
    online = game_list.get("online", {})
    kind_counts = online.get("kinds", {})
    kinds = b"".join(struct.pack("<HI", k["id"], int(kind_counts.get(str(k["id"]), k.get("online", 0))))
                     for k in arrays["kinds"])
    c.send(MAIN, 300, struct.pack("<H", len(arrays["kinds"])) + kinds)
    known = {s["id"]: s for s in arrays["servers"]}
    server_counts = online.get("servers", {})
    items = [(i, int(server_counts.get(str(i), known[i].get("online", 0)))) for i in ids if i in known]
    c.send(MAIN, 301, struct.pack("<H", len(items)) + b"".join(struct.pack("<HI", i, n) for i, n in items))
    return True


def list_main(lc, sub, body, store):
    game_list = store.get("game_list") or {}
    if sub == SUB_GET_SERVER_LIST:
        return answer_servers(lc.c, game_list, body)
    if sub == SUB_GET_ONLINE:
        return answer_online(lc.c, game_list, body)
    lc.c.note("gamelist ignored sub=%d" % sub)
    return True


def install(server):
    server.LOGON_AFTER_SUCCESS.append(send_list)
    server.LOGON_MAINS[MAIN] = list_main
