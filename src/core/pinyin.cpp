#include "pinyin.h"

#include "textcodec.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <memory>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Pinyin {

namespace {

#include "pinyin.inc"

constexpr int kMaxLetters = 20;

// Words of a hotel's lists that the packaged dictionary lacks, read as a cashier says them.
const PinyinData::Phrase kHotelPhrases[] = {
    {u"泊车", "bc"}, // 代客泊车: bo che
};

// First letter of the Latin name of each Greek letter, alpha to omega (no final sigma).
const char kGreek[] = "abgdezetiklmnxoprstupkpo";

struct Phrases {
    QHash<QString, QByteArray> initials;
    int longest = 0;
};

const Phrases& phrases() {
    static const Phrases table = [] {
        Phrases t;
        auto add = [&t](const PinyinData::Phrase& p) {
            const QString word = QString::fromUtf16(p.word);
            t.initials.insert(word, QByteArray(p.initials));
            t.longest = std::max(t.longest, int(word.size()));
        };
        for (const PinyinData::Phrase& p : PinyinData::kPhrases)
            add(p);
        for (const PinyinData::Phrase& p : kHotelPhrases)
            add(p);
        return t;
    }();
    return table;
}

// The initial of the character's most frequent reading; characters the dictionary lacks are
// read by ICU's transliterator. 0 for a character without a reading.
char hanInitial(char16_t ch) {
    constexpr qsizetype count = sizeof(PinyinData::kChars) / sizeof(char16_t) - 1;
    static_assert(count == sizeof(PinyinData::kInitials) - 1);
    const char16_t* end = PinyinData::kChars + count;
    const char16_t* at = std::lower_bound(PinyinData::kChars, end, ch);
    if (at != end && *at == ch)
        return PinyinData::kInitials[at - PinyinData::kChars];

    static std::unique_ptr<icu::Transliterator> translit = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    static QHash<char16_t, char> cache;
    const auto c = cache.constFind(ch);
    if (c != cache.constEnd())
        return *c;
    char initial = 0;
    if (translit) {
        icu::UnicodeString s(static_cast<UChar>(ch));
        translit->transliterate(s);
        for (int i = 0; i < s.length(); ++i) {
            const UChar u = s.charAt(i);
            if (u < 128 && ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))) {
                initial = char(u | 0x20);
                break;
            }
        }
    }
    cache.insert(ch, initial);
    return initial;
}

// One step of the name: either letters already known or a Chinese character still to be read.
struct Token {
    QByteArray letters;
    char16_t han = 0;
};

QList<Token> tokens(const QString& name) {
    const QByteArray gbk = TextCodec::toGbk(name);
    QList<Token> out;
    auto letter = [&out](char c) { out.append(Token{QByteArray(1, c), 0}); };
    const int n = int(gbk.size());
    for (int i = 0; i < n;) {
        const quint8 lead = quint8(gbk[i]);
        const bool single = lead < 0x81 || i + 1 >= n || quint8(gbk[i + 1]) < 0x40;
        if (single) {
            if ((lead >= '0' && lead <= '9') || (lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z'))
                letter(char(lead));
            else
                out.append(Token{}); // a separator: no word runs across it
            i += 1;
            continue;
        }
        const quint8 trail = quint8(gbk[i + 1]);
        i += 2;
        if (lead == 0xA2) { // numbered and circled numerals: the first digit of the number
            if (trail < 0xA1)
                continue;
            const QString ch = TextCodec::fromGbk(gbk.mid(i - 2, 2));
            if (ch.size() != 1)
                continue;
            const double v = u_getNumericValue(ch[0].unicode());
            if (v != U_NO_NUMERIC_VALUE && v >= 1)
                letter(QString::number(qint64(v)).at(0).toLatin1());
        } else if (lead == 0xA3) { // full-width ASCII
            const int c = trail - 0x80;
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                letter(char(c));
        } else if (lead == 0xA6) { // Greek
            if (trail >= 0xA1 && trail <= 0xB8)
                letter(kGreek[trail - 0xA1]);
            else if (trail >= 0xC1 && trail <= 0xD8)
                letter(kGreek[trail - 0xC1]);
        } else {
            const QString ch = TextCodec::fromGbk(gbk.mid(i - 2, 2));
            if (ch.size() == 1)
                out.append(Token{QByteArray(), ch[0].unicode()});
        }
    }
    return out;
}

} // namespace

QString abbreviation(const QString& name) {
    const QList<Token> t = tokens(name);
    const Phrases& words = phrases();
    QByteArray out;
    for (qsizetype i = 0; i < t.size() && out.size() < kMaxLetters;) {
        if (!t[i].han) {
            out += t[i].letters;
            ++i;
            continue;
        }
        // The longest word starting here is read as a word; otherwise the character alone.
        qsizetype run = 0;
        QString text;
        while (i + run < t.size() && t[i + run].han && run < words.longest)
            text += QChar(t[i + run++].han);
        bool matched = false;
        for (qsizetype len = run; len >= 2 && !matched; --len) {
            const auto it = words.initials.constFind(text.left(len));
            if (it != words.initials.constEnd()) {
                out += *it;
                i += len;
                matched = true;
            }
        }
        if (matched)
            continue;
        if (const char c = hanInitial(t[i].han))
            out += c;
        ++i;
    }
    return QString::fromLatin1(out.left(kMaxLetters)).toLower();
}

} // namespace Pinyin
