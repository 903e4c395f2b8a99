#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A Windows-style settings file in which every setting is a section with one fixed key.
// Files written by older workstations are GBK, newer ones UTF-8, and an editor may leave one
// in the other: each line is decoded on its own (UTF-8 when it is valid UTF-8, else GBK), and
// a write replaces only the bytes of the line it changes. Bytes that read as either encoding
// follow the file's other lines (and UTF-8 after a byte-order mark). A new file is UTF-8.
class IniFile {
public:
    static inline const QString Default = QStringLiteral("default");

    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;
    // True when new lines go out as GBK: the file's Chinese texts are mostly GBK.
    bool isGbk() const;

    // The raw read: the stored text, or `fallback` ("default") when the section or key is missing.
    QString read(const QString& section, const QString& key, const QString& fallback = Default) const;
    // The settings read: a missing section or key, or the stored text "default", gives `defaultValue`;
    // a present but empty value gives an empty text.
    QString setting(const QString& section, const QString& key, const QString& defaultValue) const;
    // Whether the section holds the key at all (even with an empty value).
    bool contains(const QString& section, const QString& key) const;

    // Sets the value and writes the file at once, changing only that line (or adding it).
    // Throws HotelError when the file cannot be written, or when the line is GBK and the value
    // holds a character GBK has no code for.
    void write(const QString& section, const QString& key, const QString& value);

private:
    enum class Enc { Ascii, Utf8, Gbk, Either, Neither };
    struct Line {
        QByteArray raw; // the line's bytes without its line end
        QByteArray end; // "\r\n", "\n" or empty (the last line)
        bool section = false;
        QString name;  // section name, or the key of an entry (empty: no entry)
        QString value; // the entry's value
        Enc nameEnc = Enc::Ascii;
        Enc valueEnc = Enc::Ascii;
    };
    static Enc classify(const QByteArray& bytes);
    void load();
    void parse(Line& line) const;
    QString decode(const QByteArray& bytes, Enc enc) const;
    Enc resolve(Enc enc, const QByteArray& bytes) const;
    void save() const;
    int findKey(const QString& section, const QString& key) const;
    QByteArray encode(const QString& text, bool gbk) const;

    QString m_path;
    QByteArray m_bom;
    int m_gbkParts = 0, m_utf8Parts = 0;
    QList<Line> m_lines;
};
