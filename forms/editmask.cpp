/*
 * Parses a picture-style edit mask into positions (slots), each a literal or a character class
 * with a required flag, plus two options: whether literals are stored and the blank character.
 * storedCharacters() matches typed or stored text against the slots and underlies store(),
 * format() and isComplete(). inputMask() maps the same slots to QLineEdit's mask letters.
 */
#include "forms/editmask.h"

#include <QStringList>

EditMask::EditMask(const QString& mask) : m_text(mask) {
    qsizetype i = 0;
    // Only the text before the first ';' is the picture; i stops there for the options below. A
    // trailing '\' with nothing after it falls to the default case and becomes a literal.
    for (; i < mask.size() && mask[i] != ';'; ++i) {
        const QChar c = mask[i];
        if (c == '\\' && i + 1 < mask.size()) {
            m_slots.push_back({Kind::Literal, false, mask[++i]});
            continue;
        }
        switch (c.unicode()) {
        case '!':
        case '>':
        case '<':
            break;
        case '0':
        case '9':
            m_slots.push_back({Kind::Digit, c == '0', {}});
            break;
        case '#':
            m_slots.push_back({Kind::DigitOrSign, false, {}});
            break;
        case 'L':
        case 'l':
            m_slots.push_back({Kind::Letter, c == 'L', {}});
            break;
        case 'A':
        case 'a':
            m_slots.push_back({Kind::AlphaNumeric, c == 'A', {}});
            break;
        case 'C':
        case 'c':
            m_slots.push_back({Kind::Any, c == 'C', {}});
            break;
        case '_':
            m_slots.push_back({Kind::Literal, false, QLatin1Char(' ')});
            break;
        default:
            m_slots.push_back({Kind::Literal, false, c});
        }
    }
    // Without a ';', i equals the size and the defaults stand: literals saved, '_' blank. "…;0;_"
    // turns saving off and keeps '_'.
    const QStringList options = mask.mid(i + 1).split(';');
    if (i < mask.size() && !options.value(0).isEmpty())
        m_saveLiterals = options[0] != "0";
    if (options.size() > 1 && !options[1].isEmpty())
        m_blank = options[1][0];
}

EditMask EditMask::phone() {
    return EditMask(QStringLiteral("!\\(99\\)9999-9999;0;_"));
}
EditMask EditMask::mobile() {
    return EditMask(QStringLiteral("!\\(99\\)99999-9999;0;_"));
}
EditMask EditMask::cpf() {
    return EditMask(QStringLiteral("000.000.000\\-00;0;_"));
}
EditMask EditMask::cnpj() {
    return EditMask(QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_"));
}
EditMask EditMask::processNumber() {
    return EditMask(QStringLiteral("9999999\\.99\\.9999\\.9\\.99\\.9999;0;_"));
}

bool EditMask::accepts(const Slot& slot, QChar c) {
    switch (slot.kind) {
    case Kind::Digit:
        return c.isDigit();
    case Kind::DigitOrSign:
        return c.isDigit() || c == '+' || c == '-';
    case Kind::Letter:
        return c.isLetter();
    case Kind::AlphaNumeric:
        return c.isLetterOrNumber();
    case Kind::Any:
        return c != QLatin1Char(' ');
    case Kind::Literal:
        break;
    }
    return false;
}

// Walks the typed text against the positions: a character equal to the literal due is that
// literal, one a position accepts fills it, anything else (blanks, stray marks) is dropped.
QString EditMask::storedCharacters(const QString& typed) const {
    QString out;
    std::size_t pos = 0;
    // With cpf(), "123.456.789-09" and "12345678909" both give "12345678909": a '4' facing the '.'
    // literal skips it to the next digit position. A character no position takes is dropped
    // without moving on; text past the last position is ignored.
    for (const QChar c : typed) {
        while (pos < m_slots.size() && m_slots[pos].kind == Kind::Literal &&
               m_slots[pos].literal != c)
            ++pos;
        if (pos >= m_slots.size())
            break;
        if (m_slots[pos].kind == Kind::Literal) {
            ++pos;
            continue;
        }
        // The blank is never stored, even where the position would accept it.
        if (c != m_blank && accepts(m_slots[pos], c)) {
            out += c;
            ++pos;
        }
    }
    return out;
}

QString EditMask::store(const QString& typed) const {
    if (isEmpty())
        return typed;
    const QString stored = storedCharacters(typed);
    if (stored.isEmpty() || !m_saveLiterals)
        return stored;
    // Saving literals, the value is shown through format(), blanks become spaces and the ends are
    // trimmed: mask "99-99;1;_" with typed "12-3_" stores "12-3".
    QString shown = format(stored);
    return shown.replace(m_blank, QLatin1Char(' ')).trimmed();
}

QString EditMask::format(const QString& stored) const {
    if (isEmpty() || stored.isEmpty())
        return stored;
    // A value stored with literals is reduced again to its typed characters. Example: phone() with
    // "113" shows "(11)3___-____".
    const QString characters = m_saveLiterals ? storedCharacters(stored) : stored;
    qsizetype positions = 0;
    for (const Slot& slot : m_slots)
        positions += slot.kind == Kind::Literal ? 0 : 1;
    if (characters.size() > positions)
        return stored;
    QString out;
    qsizetype next = 0;
    for (const Slot& slot : m_slots)
        if (slot.kind == Kind::Literal)
            out += slot.literal;
        else
            out += next < characters.size() ? characters[next++] : m_blank;
    return out;
}

bool EditMask::isComplete(const QString& stored) const {
    if (stored.isEmpty())
        return true;
    const QString characters = m_saveLiterals ? storedCharacters(stored) : stored;
    qsizetype filled = 0;
    for (const Slot& slot : m_slots) {
        if (slot.kind == Kind::Literal)
            continue;
        // Positions fill in order, so only a required position past the last character makes it
        // incomplete: cpf() with "1234" is not complete.
        if (filled >= characters.size() && slot.required)
            return false;
        ++filled;
    }
    return true;
}

// QLineEdit marks digits the other way round: a required digit is '9' there, an optional one '0';
// the blank follows the ';'. cpf() gives "999\.999\.999\-99;_".
QString EditMask::inputMask() const {
    if (isEmpty())
        return {};
    QString out;
    for (const Slot& slot : m_slots) {
        switch (slot.kind) {
        case Kind::Literal:
            out += QStringLiteral("\\") + slot.literal;
            break;
        case Kind::Digit:
            out += slot.required ? '9' : '0';
            break;
        case Kind::DigitOrSign:
            out += '#';
            break;
        case Kind::Letter:
            out += slot.required ? 'A' : 'a';
            break;
        case Kind::AlphaNumeric:
            out += slot.required ? 'N' : 'n';
            break;
        case Kind::Any:
            out += slot.required ? 'X' : 'x';
            break;
        }
    }
    return out + ';' + m_blank;
}
