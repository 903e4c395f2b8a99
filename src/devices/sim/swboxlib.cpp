// A stand-in for a telephone box maker's library with the calls of swboxabi.h. It drives the
// box that callerid-sim (--box serial or usb) offers on the pseudo-terminal named by
// $SWBOX_SIM_DEVICE, speaking that box's lines. Built twice: the second build
// (SWBOX_SIM_CALLER_ID_ONLY) has the caller-ID calls only, as the serial box's library does.
#include "../swboxabi.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#define SWBOX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Serves both as the wait for a request's answer and as the wait for the device to accept writes.
constexpr int kAnswerMs = 2000;

// Holds all state of the single box, shared by every exported call. numbers queues caller numbers
// per line in arrival order, digits accumulates DTMF until it is fetched, and offHook and
// recordEnded hold the latest state of each line.
struct Box {
    int fd = -1;
    int lines = 0;
    std::string buffer;
    std::map<int, std::deque<std::string>> numbers;
    std::map<int, std::string> digits;
    std::map<int, bool> offHook, recordEnded;
};

Box box;

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

void take(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 2)
        return;
    const int n = std::atoi(w[1].c_str());
    if (w[0] == "CID" && w.size() >= 3)
        box.numbers[n].push_back(w[2]);
    else if (w[0] == "HOOK" && w.size() >= 3)
        box.offHook[n] = w[2] == "1";
    else if (w[0] == "DTMF" && w.size() >= 3)
        box.digits[n] += w[2];
    else if (w[0] == "RECEND")
        box.recordEnded[n] = true;
}

bool fill(int timeoutMs) {
    pollfd p{box.fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char chunk[512];
    const ssize_t n = ::read(box.fd, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    box.buffer.append(chunk, size_t(n));
    return true;
}

bool takeLine(std::string* line) {
    const size_t end = box.buffer.find('\n');
    if (end == std::string::npos)
        return false;
    *line = box.buffer.substr(0, end);
    // The emptiness check guards back() on a line that was just "\n".
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    box.buffer.erase(0, end + 1);
    return true;
}

// Gathers the events that arrived; false when there is no box.
bool pump() {
    if (box.fd < 0)
        return false;
    // fill(0) never waits, so this drains every byte already pending before the lines are parsed.
    while (fill(0)) {
    }
    for (std::string line; takeLine(&line);)
        take(line);
    return true;
}

bool send(const std::string& line) {
    if (box.fd < 0)
        return false;
    const std::string out = line + '\n';
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(box.fd, out.data() + done, out.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{box.fd, POLLOUT, 0};
        if (::poll(&p, 1, kAnswerMs) <= 0)
            return false;
    }
    return true;
}

// Sends a request and waits for the line that answers it; events before it are kept.
bool request(const std::string& line, const std::vector<std::string>& answers, std::string* reply) {
    if (!send(line))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    for (;;) {
        std::string got;
        while (takeLine(&got)) {
            for (const std::string& a : answers) {
                // Answers are matched by prefix: "READY 4" matches "READY".
                if (got.compare(0, a.size(), a) == 0) {
                    *reply = got;
                    return true;
                }
            }
            // Lines that are not the answer are applied as events, so a CID that arrives while a
            // request is waiting is not lost.
            take(got);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline covers the whole wait, and each fill gets only the time that remains.
        if (left.count() <= 0 || !fill(int(left.count())))
            return false;
    }
}

// snprintf keeps at most size-1 characters and always adds the terminator. A truncated value still
// returns 1, and a missing buffer returns -1.
int copyOut(const std::string& text, char* out, int size) {
    if (!out || size <= 0)
        return -1;
    std::snprintf(out, size_t(size), "%s", text.c_str());
    return 1;
}

// Encodes each byte as two lowercase hex digits, so a path with spaces stays one word on the line:
// "a b" becomes "612062".
[[maybe_unused]] std::string hex(const char* text) { // the recording calls only
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        out += digits[*p >> 4];
        out += digits[*p & 15];
    }
    return out;
}

} // namespace

SWBOX_EXPORT int SW_Init() {
    const char* device = std::getenv("SWBOX_SIM_DEVICE");
    // 0 is the "box not available" result of SW_Init.
    if (!device)
        return 0;
    if (box.fd >= 0)
        ::close(box.fd);
    // Resetting the box discards events queued in an earlier session.
    box = Box{};
    box.fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (box.fd < 0)
        return 0;
    termios t{};
    if (tcgetattr(box.fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(box.fd, TCSANOW, &t);
    }
    std::string reply;
    if (!request("INIT", {"READY"}, &reply)) {
        ::close(box.fd);
        box.fd = -1;
        return 0;
    }
    // Skips the 5 characters of "READY"; atoi skips the space, so "READY 2" gives 2 lines.
    box.lines = std::atoi(reply.c_str() + 5);
    return 1;
}

SWBOX_EXPORT int SW_SetType(int code) {
    // No answer is awaited, so the result only says whether the line was sent.
    return send("TYPE " + std::to_string(code)) ? 0 : -1;
}

SWBOX_EXPORT int SW_GetCount() {
    return pump() ? box.lines : -1;
}

SWBOX_EXPORT int SW_ReceiveCID(int line, char* number, int size) {
    // Pumps first so that numbers arriving since the last call are queued. A line outside
    // 0..lines-1 gives -1.
    if (!pump() || line < 0 || line >= box.lines)
        return -1;
    std::deque<std::string>& q = box.numbers[line];
    if (q.empty())
        return 0;
    const std::string n = q.front();
    q.pop_front();
    return copyOut(n, number, size);
}

#ifndef SWBOX_SIM_CALLER_ID_ONLY

SWBOX_EXPORT int SW_CheckOffHook(int line) {
    if (!pump())
        return -1;
    // map::operator[] creates a false entry for a line never reported, so such a line reads as
    // handset down.
    return box.offHook[line] ? 1 : 0;
}

SWBOX_EXPORT int SW_StartFileRecord(int line, const char* file, int maxBytes) {
    if (!file || !*file)
        return -1;
    std::string reply;
    // Cleared before the request so that an end reported for an earlier recording does not stop
    // the new one at once.
    box.recordEnded[line] = false;
    if (!request("REC " + std::to_string(line) + ' ' + hex(file) + ' ' + std::to_string(maxBytes),
                 {"RECOK", "RECERR"}, &reply))
        return -1;
    // A "RECERR" answer also gives -1.
    return reply.compare(0, 5, "RECOK") == 0 ? 0 : -1;
}

SWBOX_EXPORT int SW_StopFileRecord(int line) {
    std::string reply;
    box.recordEnded[line] = false;
    return request("STOP " + std::to_string(line), {"STOPOK"}, &reply) ? 0 : -1;
}

SWBOX_EXPORT int SW_CheckFileRecordEnd(int line) {
    if (!pump())
        return -1;
    // The values are inverted: 0 means the box ended the recording, and 1 means it is still going.
    return box.recordEnded[line] ? 0 : 1;
}

SWBOX_EXPORT int SW_ReceiveDTMF(int line, char* digits, int size) {
    if (!pump())
        return -1;
    std::string& d = box.digits[line];
    if (d.empty())
        return 0;
    // Hands over every digit gathered since the last call, then starts collecting afresh.
    const std::string out = d;
    d.clear();
    return copyOut(out, digits, size);
}

SWBOX_EXPORT int SW_Free() {
    // FREE is sent without waiting for an answer. The reset afterwards leaves fd at -1, so later
    // calls fail until SW_Init.
    send("FREE");
    if (box.fd >= 0)
        ::close(box.fd);
    box = Box{};
    return 0;
}

#endif
