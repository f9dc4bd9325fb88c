#pragma once

#include <QString>
#include <vector>

// Edit masks as the screens write them: "!\(99\)9999-9999;0;_" — the picture, then whether the
// literals are stored (0: only what was typed is stored, the usual case) and the blank shown
// in empty positions. Picture characters: 0 digit, 9 optional digit, # optional digit or sign,
// L/l letter, A/a letter or digit, C/c any character (upper case required, lower case
// optional); \ makes the next character a literal; ! > < are accepted and change nothing here.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    // The masks of the screens; all of them store digits only.
    static EditMask phone();         // (99)9999-9999
    static EditMask mobile();        // (99)99999-9999
    static EditMask cpf();           // 000.000.000-00
    static EditMask cnpj();          // 99.999.999/9999-99
    static EditMask processNumber(); // 9999999.99.9999.9.99.9999

    bool isEmpty() const { return m_slots.empty(); }
    const QString& text() const { return m_text; }
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    // The stored value as shown: its characters put into the positions in order, the rest
    // blank (a value with more characters than positions is shown as it is).
    QString format(const QString& stored) const;
    // What the field keeps of a typed text (literals and blanks dropped, unless the mask saves
    // literals); text without any typed character gives empty text.
    QString store(const QString& typed) const;
    // Every required position filled (an empty value is complete: it is Null).
    bool isComplete(const QString& stored) const;
    // The equivalent QLineEdit input mask.
    QString inputMask() const;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, AlphaNumeric, Any };
    struct Slot {
        Kind kind;
        bool required;
        QChar literal; // Kind::Literal
    };
    static bool accepts(const Slot& slot, QChar c);
    QString storedCharacters(const QString& typed) const;

    QString m_text;
    std::vector<Slot> m_slots;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
};
