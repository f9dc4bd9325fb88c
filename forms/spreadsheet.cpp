/*
 * Writes a table of header names and rows of data values to a spreadsheet file, either XLSX
 * through libxlsxwriter or the binary XLS format built here byte by byte. Both writers put the
 * headers in bold on the first row and each data row below them. Dates are written as day numbers
 * with a date or date-and-time format, numbers as numbers, and other non-null values as text;
 * nulls and empty dates leave the cell blank. For XLS, workbookStream() builds the whole record
 * stream in memory, patching in the sheet's offset once it is known. writeXls() then stores that
 * stream as the Workbook stream of an OLE compound file through libgsf.
 */
#include "forms/spreadsheet.h"

#include <cmath>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <memory>
#include <stdexcept>
#include <xlsxwriter.h>

using orvix::data::Value;

namespace {

// A date with a non-zero hour, minute or second gets the date-and-time format; exactly midnight
// counts as a plain date.
bool hasTime(const orvix::DateTime& t) {
    return t.hour() || t.minute() || t.second();
}

// ---- XLSX ----

void writeXlsxCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Value& value,
                   lxw_format* date, lxw_format* dateTime) {
    // Empty dates are left blank rather than written as day zero.
    if (const auto* t = std::get_if<orvix::DateTime>(&value)) {
        if (!t->isEmpty())
            worksheet_write_number(sheet, row, col, t->toDays(), hasTime(*t) ? dateTime : date);
    } else if (const auto* d = std::get_if<orvix::Decimal>(&value)) {
        worksheet_write_number(sheet, row, col, d->toDouble(), nullptr);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        worksheet_write_number(sheet, row, col, double(*i), nullptr);
    } else if (const auto* f = std::get_if<double>(&value)) {
        worksheet_write_number(sheet, row, col, *f, nullptr);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        worksheet_write_boolean(sheet, row, col, *b, nullptr);
    } else if (!orvix::data::isNull(value)) {
        worksheet_write_string(sheet, row, col, orvix::data::toText(value).c_str(), nullptr);
    }
}

// ---- XLS (BIFF8) ----

class BiffStream {
public:
    void record(std::uint16_t type, const std::string& data) {
        // Record data longer than 8224 bytes throws, so one overlong value aborts the whole
        // export.
        if (data.size() > 8224)
            throw std::runtime_error("Registro BIFF grande demais");
        // Each record is its type and its data length as little-endian 16-bit values, followed by
        // the data.
        u16(m_bytes, type);
        u16(m_bytes, std::uint16_t(data.size()));
        m_bytes += data;
    }
    std::size_t size() const { return m_bytes.size(); }
    std::string& bytes() { return m_bytes; }

    // Little-endian, low byte first: 0x0203 becomes the bytes 03 02.
    static void u16(std::string& out, std::uint16_t v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    }
    static void u32(std::string& out, std::uint32_t v) {
        u16(out, std::uint16_t(v & 0xFFFF));
        u16(out, std::uint16_t(v >> 16));
    }
    static void f64(std::string& out, double v) {
        std::uint64_t bits;
        // The double's bits are copied and written low 32 bits first, giving its 8 bytes in
        // little-endian order.
        std::memcpy(&bits, &v, sizeof bits);
        u32(out, std::uint32_t(bits & 0xFFFFFFFF));
        u32(out, std::uint32_t(bits >> 32));
    }
    // UTF-8 to UTF-16LE code units.
    static std::u16string utf16(const std::string& text) {
        std::u16string out;
        for (std::size_t i = 0; i < text.size();) {
            unsigned char c = text[i];
            char32_t cp;
            // The lead byte sets the sequence length. For example, é is C3 A9: len is 2, cp starts
            // at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
            // A sequence cut off at the end of the text uses only the bytes present; i then passes
            // the end, which ends the loop.
            for (int k = 1; k < len && i + k < text.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            i += len;
            // Code points past the 16-bit range become a surrogate pair: U+1F600 gives 0xF600,
            // then 0xD83D and 0xDE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                out.push_back(char16_t(0xD800 + (cp >> 10)));
                out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
            } else {
                out.push_back(char16_t(cp));
            }
        }
        return out;
    }
    // XLUnicodeString (2-byte length) or ShortXLUnicodeString (1-byte), always UTF-16.
    static std::string unicode(const std::string& text, bool shortLength, std::size_t max) {
        std::u16string chars = utf16(text);
        // max counts UTF-16 units, so a surrogate pair can be split at the cut.
        if (chars.size() > max)
            chars.resize(max);
        std::string out;
        // The one-byte length is a plain char cast, so callers keep max at 255 or below.
        if (shortLength)
            out.push_back(char(chars.size()));
        else
            u16(out, std::uint16_t(chars.size()));
        out.push_back(char(1)); // fHighByte: UTF-16
        for (char16_t c : chars)
            u16(out, std::uint16_t(c));
        return out;
    }

private:
    std::string m_bytes;
};

// XF indices are positions in the XF records written below: the 15 style XFs take 0 to 14, so the
// four cell XFs land on 15 to 18.
enum Xf : std::uint16_t { XfGeneral = 15, XfDate = 16, XfDateTime = 17, XfHeader = 18 };

std::string bof(std::uint16_t kind) {
    std::string d;
    BiffStream::u16(d, 0x0600); // BIFF8
    BiffStream::u16(d, kind);
    BiffStream::u16(d, 0x0DBB); // build
    BiffStream::u16(d, 0x07CC); // year
    BiffStream::u32(d, 0);
    BiffStream::u32(d, 0x06);
    return d;
}

std::string font(bool bold) {
    std::string d;
    BiffStream::u16(d, 200); // 10 pt in twips
    BiffStream::u16(d, 0);   // attributes
    BiffStream::u16(d, 0x7FFF);
    BiffStream::u16(d, bold ? 700 : 400);
    BiffStream::u16(d, 0); // escapement
    d.push_back(0);        // underline
    d.push_back(0);        // family
    d.push_back(0);        // charset
    d.push_back(0);
    d += BiffStream::unicode("Arial", true, 255);
    return d;
}

std::string xf(std::uint16_t fontIndex, std::uint16_t formatIndex, bool style) {
    std::string d;
    BiffStream::u16(d, fontIndex);
    BiffStream::u16(d, formatIndex);
    BiffStream::u16(d, style ? 0xFFF5 : 0x0001); // style XF / cell XF with parent 0, locked
    d.push_back(0x20);                           // general alignment, bottom
    d.push_back(0);
    d.push_back(0);
    d.push_back(char(style ? 0 : 0xF8)); // attributes the cell XF sets itself
    BiffStream::u32(d, 0);
    BiffStream::u32(d, 0x20400000); // default pattern colours
    BiffStream::u16(d, 0x20C0);
    return d;
}

// Maps a format index to its code; workbookStream adds 164 and 165 for the two date formats that
// XfDate and XfDateTime point to.
std::string format(std::uint16_t index, const std::string& code) {
    std::string d;
    BiffStream::u16(d, index);
    d += BiffStream::unicode(code, false, 255);
    return d;
}

// Every cell record starts with row, column and XF index, 16 bits each.
std::string cellHeader(std::uint16_t row, std::uint16_t col, std::uint16_t xfIndex) {
    std::string d;
    BiffStream::u16(d, row);
    BiffStream::u16(d, col);
    BiffStream::u16(d, xfIndex);
    return d;
}

void writeXlsCell(BiffStream& s, std::uint16_t row, std::uint16_t col, const Value& value) {
    auto number = [&](double v, std::uint16_t xfIndex) {
        std::string d = cellHeader(row, col, xfIndex);
        BiffStream::f64(d, v);
        s.record(0x0203, d); // NUMBER
    };
    if (const auto* t = std::get_if<orvix::DateTime>(&value)) {
        if (!t->isEmpty())
            number(t->toDays(), hasTime(*t) ? XfDateTime : XfDate);
    } else if (const auto* dec = std::get_if<orvix::Decimal>(&value)) {
        number(dec->toDouble(), XfGeneral);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        number(double(*i), XfGeneral);
    } else if (const auto* f = std::get_if<double>(&value)) {
        number(*f, XfGeneral);
    } else if (!orvix::data::isNull(value)) {
        std::string d = cellHeader(row, col, XfGeneral);
        // Cell text is cut at 4000 UTF-16 units, so a LABEL record is at most 6 + 3 + 8000 = 8009
        // bytes, under the record limit.
        d += BiffStream::unicode(orvix::data::toText(value), false, 4000);
        s.record(0x0204, d); // LABEL
    }
}

std::string workbookStream(const SpreadsheetTable& table) {
    // The header takes one row, so at most 65535 data rows pass; the check runs before any byte is
    // built.
    if (table.rows.size() + 1 > 65536 || table.headers.size() > 256)
        throw std::runtime_error("O formato XLS admite no máximo 65.536 linhas e 256 colunas");
    BiffStream s;
    s.record(0x0809, bof(0x0005));
    std::string codepage;
    BiffStream::u16(codepage, 1200);
    s.record(0x0042, codepage);
    for (int i = 0; i < 4; ++i)
        s.record(0x0031, font(false)); // fonts 0-3 (index 4 does not exist)
    s.record(0x0031, font(true));      // font 5: bold
    s.record(0x041E, format(164, "dd/mm/yyyy"));
    s.record(0x041E, format(165, "dd/mm/yyyy hh:mm"));
    for (int i = 0; i < 15; ++i)
        s.record(0x00E0, xf(0, 0, true));
    s.record(0x00E0, xf(0, 0, false));   // 15 general
    s.record(0x00E0, xf(0, 164, false)); // 16 date
    s.record(0x00E0, xf(0, 165, false)); // 17 date and time
    s.record(0x00E0, xf(5, 0, false));   // 18 header
    std::string style;
    BiffStream::u16(style, 0x8000);
    style.push_back(0);
    style.push_back(char(0xFF));
    s.record(0x0293, style);
    // Where the sheet record begins; its data starts 4 bytes later, after the type and length.
    const std::size_t boundSheetAt = s.size();
    std::string sheet;
    BiffStream::u32(sheet, 0); // patched below
    sheet.push_back(0);
    sheet.push_back(0);
    sheet += BiffStream::unicode(table.sheetName, true, 31);
    s.record(0x0085, sheet);
    s.record(0x000A, {});

    // The worksheet starts right after the globals' closing record, so the stream size here is its
    // offset. It is written back into the sheet record's first four data bytes, low byte first.
    const std::uint32_t sheetOffset = std::uint32_t(s.size());
    std::string& bytes = s.bytes();
    for (int i = 0; i < 4; ++i)
        bytes[boundSheetAt + 4 + i] = char((sheetOffset >> (8 * i)) & 0xFF);

    s.record(0x0809, bof(0x0010));
    std::string dims;
    BiffStream::u32(dims, 0);
    // The row range counts the header row as well as the data rows, and the column range is the
    // header count.
    BiffStream::u32(dims, std::uint32_t(table.rows.size() + 1));
    BiffStream::u16(dims, 0);
    BiffStream::u16(dims, std::uint16_t(table.headers.size()));
    BiffStream::u16(dims, 0);
    s.record(0x0200, dims);
    for (std::size_t c = 0; c < table.headers.size(); ++c) {
        std::string d = cellHeader(0, std::uint16_t(c), XfHeader);
        d += BiffStream::unicode(table.headers[c], false, 4000);
        s.record(0x0204, d);
    }
    // Data rows start at row 1, below the headers; each row writes as many cells as it holds.
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        for (std::size_t c = 0; c < table.rows[r].size(); ++c)
            writeXlsCell(s, std::uint16_t(r + 1), std::uint16_t(c), table.rows[r][c]);
    s.record(0x000A, {});
    // The bytes are moved out rather than copied.
    return std::move(s.bytes());
}

struct GObjectDeleter {
    // Skips null pointers, so unique_ptr can own the GObjects that libgsf returns.
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};

} // namespace

void writeXlsx(const SpreadsheetTable& table, const std::string& path) {
    // Nothing reaches path until workbook_close, which also reports any write failure.
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        throw std::runtime_error("Não foi possível criar o arquivo " + path);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, table.sheetName.c_str());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");
    // Headers go in bold on row 0, and data rows follow from row 1, as in the XLS writer.
    for (std::size_t c = 0; c < table.headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), table.headers[c].c_str(), bold);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        for (std::size_t c = 0; c < table.rows[r].size(); ++c)
            writeXlsxCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), table.rows[r][c], date, dateTime);
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error("Erro ao gravar " + path + ": " + lxw_strerror(error));
}

void writeXls(const SpreadsheetTable& table, const std::string& path) {
    const std::string stream = workbookStream(table); // refuses oversized tables first
    // libgsf is initialised before any of its outputs is created.
    gsf_init();
    GError* error = nullptr;
    std::unique_ptr<GsfOutput, GObjectDeleter> file(gsf_output_stdio_new(path.c_str(), &error));
    if (!file) {
        // The GError's message is preferred over the bare path, and the error is freed once the
        // message is copied.
        const std::string message = error ? error->message : path;
        if (error)
            g_error_free(error);
        throw std::runtime_error("Não foi possível criar o arquivo " + message);
    }
    std::unique_ptr<GsfOutfile, GObjectDeleter> ole(gsf_outfile_msole_new(file.get()));
    // The compound file holds a single child stream named Workbook, which receives the whole BIFF
    // stream.
    GsfOutput* workbook = gsf_outfile_new_child(ole.get(), "Workbook", FALSE);
    const bool written =
        gsf_output_write(workbook, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
    // The outputs close in order: the child, then the container, then the file if still open. On
    // return, unique_ptr unrefs the container first and the file last.
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(ole.get()));
    if (!gsf_output_is_closed(file.get())) // the container normally closes its sink
        gsf_output_close(file.get());
    // A failed write is reported only after every output has been closed.
    if (!written)
        throw std::runtime_error("Erro ao gravar " + path);
}
