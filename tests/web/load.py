#!/usr/bin/env python3
"""50 phones polling hotelweb's room list every 5 s: hotelweb's CPU and the answers' times.

Not part of scripts/test (it runs for a minute). Makes its own hotel with 200 rooms in a temporary
folder, starts hotelweb on a free loopback port, signs the phones in, polls, reports.
usage: tests/web/load.py BUILD_DIR [--phones 50] [--period 5] [--seconds 60]
"""
import argparse, http.client, os, random, re, sqlite3, subprocess, sys, tempfile, threading, time

ap = argparse.ArgumentParser()
ap.add_argument("build")
ap.add_argument("--phones", type=int, default=50)
ap.add_argument("--period", type=float, default=5.0)
ap.add_argument("--seconds", type=float, default=60.0)
a = ap.parse_args()
hotelctl = os.path.join(a.build, "src/cli/hotelctl")
hotelweb = os.path.join(a.build, "src/web/hotelweb")
tick = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


with tempfile.TemporaryDirectory(prefix="hotelweb-load.") as work:
    home = os.path.join(work, "hotel")
    os.mkdir(home)
    subprocess.run([hotelctl, "--home", home, "init", "--demo"], check=True, stdout=subprocess.DEVNULL)
    db = sqlite3.connect(os.path.join(home, "mr.db"))
    states = ["空闲"] * 5 + ["脏台"] * 2 + ["占用"] * 3 + ["停用", "预定"]
    for floor in range(5, 15):
        for n in range(1, 21):
            db.execute("insert into 酒店手牌表 (手牌号,包房类型,使用状态,脏台时间) values (?,?,?,?)",
                       (f"{floor}{n:02d}", "标准间", random.choice(states), "2026-01-01 08:00:00"))
    db.commit()
    rooms = db.execute("select count(*) from 酒店手牌表").fetchone()[0]
    db.close()
    port = random.randint(20000, 40000)
    with open(os.path.join(home, "sz.ini"), "a", encoding="utf-8") as f:
        f.write(f"\n[手机网页端口]\n类型={port}\n")
    server = subprocess.Popen([hotelweb, "--home", home], stderr=subprocess.PIPE, text=True)
    try:
        line = server.stderr.readline()
        if "hotelweb: http" not in line:
            sys.exit(f"hotelweb did not start: {line}")

        def sign_in(address_suffix):
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            c.request("POST", "/login", body="user=admin&password=admin",
                      headers={"Content-Type": "application/x-www-form-urlencoded"})
            r = c.getresponse()
            r.read()
            cookie = re.match(r"(hotelweb=[0-9a-f]+)", r.getheader("Set-Cookie") or "")
            if r.status != 303 or not cookie:
                sys.exit(f"sign-in failed: {r.status}")
            return c, cookie.group(1)

        t0 = time.monotonic()
        c0 = cpu_seconds(server.pid)
        phones = [sign_in(i) for i in range(a.phones)]
        sign_in_cpu = cpu_seconds(server.pid) - c0
        sign_in_wall = time.monotonic() - t0

        times, errors, lock = [], [], threading.Lock()
        stop = time.monotonic() + a.seconds

        def poll(conn, cookie, offset):
            time.sleep(offset)
            while time.monotonic() < stop:
                start = time.monotonic()
                try:
                    conn.request("GET", "/", headers={"Cookie": cookie})
                    r = conn.getresponse()
                    body = r.read()
                    ok = r.status == 200 and "待清洁".encode() in body
                except Exception as e:  # a dropped keep-alive connection is opened again
                    ok = False
                    conn.close()
                took = time.monotonic() - start
                with lock:
                    (times if ok else errors).append(took)
                time.sleep(max(0.0, a.period - took))

        # The desk's side: hotelctl reading every room, as the board does, alone and under the load.
        env = dict(os.environ, HOTEL_OPERATOR="admin", HOTEL_PASSWORD="admin")

        def desk_reads(count):
            out = []
            for _ in range(count):
                start = time.monotonic()
                subprocess.run([hotelctl, "--home", home, "rooms"], check=True, env=env, stdout=subprocess.DEVNULL)
                out.append(time.monotonic() - start)
                time.sleep(0.5)
            return sorted(out)

        desk_alone = desk_reads(10)
        desk_loaded = []
        threads = [threading.Thread(target=poll, args=(c, k, i * a.period / a.phones)) for i, (c, k) in
                   enumerate(phones)]
        c1, w1 = cpu_seconds(server.pid), time.monotonic()
        for t in threads:
            t.start()
        time.sleep(a.period)
        desk_loaded = desk_reads(10)
        for t in threads:
            t.join()
        cpu, wall = cpu_seconds(server.pid) - c1, time.monotonic() - w1
        times.sort()
        pct = lambda p: times[min(len(times) - 1, int(p * len(times)))] * 1000
        print(f"rooms {rooms}, phones {a.phones}, one list every {a.period:g} s each, {wall:.0f} s")
        print(f"sign-in of {a.phones} phones: {sign_in_wall:.1f} s, hotelweb CPU {sign_in_cpu:.2f} s "
              f"({sign_in_cpu / a.phones * 1000:.0f} ms each)")
        print(f"lists answered {len(times)}, failed {len(errors)} ({len(times) / wall:.1f}/s)")
        print(f"answer time: median {pct(0.5):.1f} ms, 95% {pct(0.95):.1f} ms, max {times[-1] * 1000:.1f} ms")
        med = lambda xs: xs[len(xs) // 2] * 1000
        print(f"desk (hotelctl rooms, whole run): median {med(desk_alone):.0f} ms alone, "
              f"{med(desk_loaded):.0f} ms while the phones poll")
        print(f"hotelweb CPU while polling: {cpu:.2f} s in {wall:.0f} s = {100 * cpu / wall:.1f}% of one core "
              f"({cpu / max(1, len(times)) * 1000:.2f} ms per list)")
    finally:
        server.terminate()
        server.wait()
