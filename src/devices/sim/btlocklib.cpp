// A stand-in for the lock maker's encoder library with the same two exports. The card lies in
// the file named by $BTLOCK_SIM_CARD; $BTLOCK_SIM_FAIL makes every call return that code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An unset or non-numeric variable gives 0, meaning no failure is forced. Any nonzero value is
// returned by both exported calls before they touch the card file.
int failCode() {
    const char* v = std::getenv("BTLOCK_SIM_FAIL");
    return v ? std::atoi(v) : 0;
}

const char* cardFile() {
    const char* v = std::getenv("BTLOCK_SIM_CARD");
    // The default name is relative, so it resolves against the process's working directory.
    return v ? v : "btlock-card.txt";
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t
Write_Guest_Card(uint8_t reader, uint8_t cardType, uint8_t port, uint8_t sector, uint8_t block,
                 const char* hotelId, const char* password, int32_t lock, uint8_t first, uint8_t last,
                 int32_t card, int32_t subCard, const char* validity) {
    if (const int f = failCode())
        return f;
    // These limits match the buffers the reader scans into: at most 8 characters for the hotel id
    // and the password, and exactly 10 for the validity.
    if (std::strlen(hotelId) > 8 || std::strlen(password) > 8 || std::strlen(validity) != 10)
        return 10;
    FILE* out = std::fopen(cardFile(), "w");
    if (!out)
        return 4;
    // The card is one line of 13 space-separated fields, and opening with "w" replaces the
    // previous card.
    std::fprintf(out, "%u %c %u %u %u %s %s %d %u %u %d %d %s\n", reader, cardType, port, sector, block,
                 hotelId, password, lock, first, last, card, subCard, validity);
    std::fclose(out);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t
Read_Guest_Card(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, const char* password, int32_t* lock,
                int32_t* first, int32_t* last, int32_t* card, int32_t* subCard, char* validity) {
    if (const int f = failCode())
        return f;
    FILE* in = std::fopen(cardFile(), "r");
    if (!in)
        return 10;
    unsigned reader, port, sector, block, f, l;
    char type, id[9] = {}, pw[9] = {}, valid[11] = {};
    // The widths %8s and %10s keep the scan inside the zeroed buffers of 9 and 11 bytes.
    const int n = std::fscanf(in, "%u %c %u %u %u %8s %8s %d %u %u %d %d %10s", &reader, &type, &port,
                              &sector, &block, id, pw, lock, &f, &l, card, subCard, valid);
    std::fclose(in);
    if (n != 13)
        return 10;
    // On a wrong password, first, last and validity are left as the caller passed them.
    if (std::strcmp(pw, password) != 0) {
        *lock = *card = *subCard = 0;
        return 11;
    }
    *first = int32_t(f);
    *last = int32_t(l);
    // Copies 11 bytes including the terminator, so the caller's validity buffer must hold at least
    // 11.
    std::memcpy(validity, valid, 11);
    return 0;
}
