/*
 * Formats command results in two ways: as JSON through toJson and FieldsToJson, or as aligned text
 * through PrintFields and PrintTable, which turn each value into words with PlainText. Printable
 * escapes any text taken from a file or the keyboard before it reaches a terminal, with utf8Length
 * deciding which bytes form whole characters. ResultMeaning and CommandName are switch tables that
 * turn device result codes and command codes into words.
 */
#include "cli/cli_output.h"

#include <algorithm>
#include <ostream>

#include "common/safe_format.h"
#include "devicelink/command_set.h"
#include "devicelink/result.h"
#include "model/lighting_control.h"

namespace tarnel {

nlohmann::json OutputTable::toJson() const {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& row : rows) {
        nlohmann::json object = nlohmann::json::object();
        // A row shorter than the columns leaves the later keys out of its object, and cells beyond
        // the last column are dropped.
        for (size_t c = 0; c < columns.size() && c < row.size(); ++c)
            object[columns[c].key] = row[c];
        array.push_back(std::move(object));
    }
    return array;
}

std::string PlainText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
    if (value.is_null()) return "-";
    if (value.is_array()) {
        std::string text;
        // Nested arrays flatten into the same list: [1,[2,"a"]] becomes "1, 2, a".
        for (const auto& item : value) text += (text.empty() ? "" : ", ") + PlainText(item);
        return text;
    }
    // Numbers and objects keep their JSON form, so 3.5 prints as "3.5" and an object keeps its
    // braces.
    return value.dump();
}

namespace {

// Length of the UTF-8 sequence at text[i] (1..4), or 0 when the bytes there are no valid one.
size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // The lead byte picks the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. A continuation byte or any byte from 0xF8 up gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text counts as invalid.
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Leads 0xC0 and 0xC1 could only encode code points below 0x80.
    if (n == 2 && c < 0xC2) return 0;  // an over-long form
    return n;
}

}  // namespace

std::string Printable(std::string_view text, size_t maxChars) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    size_t chars = 0;
    // chars counts shown characters, one per UTF-8 sequence or escaped byte, and it is checked
    // before each one. With maxChars 3, "abcd" gives "abc...", while a text of exactly maxChars
    // characters gets no "...".
    for (size_t i = 0; i < text.size(); ++chars) {
        if (chars == maxChars) return out + "...";
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8Length(text, i);
        if (c == '\n' || c == '\t' || c == '\r') {
            out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
        } else if (n == 0 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            n = 1;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            const unsigned char second = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += hex[second >> 4];
            out += hex[second & 0xF];
        } else {
            out.append(text.substr(i, n));
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

void PrintFields(std::ostream& out, const std::vector<OutputField>& fields) {
    size_t width = 0;
    // The width holds the longest label plus its colon. With labels "Id" and "Name" it is 5, so
    // "Id:" pads to "Id:  " and every value starts in column 7.
    for (const auto& f : fields) width = std::max(width, f.label.size() + 1);
    for (const auto& f : fields) {
        std::string label = f.label + ":";
        label.resize(width, ' ');
        // text replaces value only in the text output; FieldsToJson always uses value.
        out << label << "  " << (f.text.empty() ? PlainText(f.value) : f.text) << '\n';
    }
}

nlohmann::json FieldsToJson(const std::vector<OutputField>& fields) {
    nlohmann::json object = nlohmann::json::object();
    // A repeated key keeps only the value of its last field.
    for (const auto& f : fields) object[f.key] = f.value;
    return object;
}

void PrintTable(std::ostream& out, const OutputTable& table) {
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header;
    for (const auto& c : table.columns) header.push_back(c.label);
    // The header is measured like any row, so a column is never narrower than its label.
    cells.push_back(header);
    for (const auto& row : table.rows) {
        std::vector<std::string> line;
        for (const auto& v : row) line.push_back(PlainText(v));
        cells.push_back(std::move(line));
    }
    // Only as many columns as the table declares are measured and printed; extra cells in a row
    // are not shown.
    std::vector<size_t> widths(table.columns.size(), 0);
    for (const auto& line : cells)
        for (size_t c = 0; c < line.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    for (const auto& line : cells) {
        std::string text;
        for (size_t c = 0; c < line.size() && c < widths.size(); ++c) {
            std::string cell = line[c];
            // The last cell of a line is not padded, so lines carry no trailing spaces.
            if (c + 1 < line.size()) cell.resize(widths[c], ' ');
            text += (c ? "  " : "") + cell;
        }
        out << text << '\n';
    }
}

std::string HexText(unsigned value, int digits) {
    // The digit count goes into the printf-style pattern, so digits 4 gives "0x%04X", and the
    // value is passed as decimal text.
    return SafeFormat("0x%0" + std::to_string(digits) + "X", {std::to_string(value)});
}

std::string ResultMeaning(int result) {
    switch (result) {
        case ResultOk: return "ok";
        case ResultNoReply: return "no reply";
        case ResultWriteFailed: return "write failed";
        case ResultStatusFF: return "status 0xFF";
        case ResultStatusFE: return "status 0xFE";
        case ResultBadProfile: return "profile out of range";
        case ResultInterfaceBusy: return "in use by another process";
        // The lighting code's "bad value" result shares this table with the device result codes.
        case kLightingBadValue: return "value out of range";
        default: return "unknown result";
    }
}

std::string CommandName(int code) {
    switch (code) {
        case CmdCodeBegin: return "begin";
        case CmdCodeEnd: return "end";
        case CmdCodeReadInfo: return "read information block";
        case CmdCodeWriteInfo: return "write information block";
        case CmdCodeReadSettings: return "read settings";
        case CmdCodeWriteSettings: return "write settings";
        case CmdCodeReadKeyTable: return "read key table";
        case CmdCodeWriteKeyTable: return "write key table";
        case CmdCodeReadMacros: return "read macros";
        case CmdCodeWriteMacros: return "write macros";
        case CmdCodeTest: return "test";
        case CmdCodeReadDefaultKeyTable: return "read factory key table";
        case CmdCodeReadKeyColors: return "read key colours";
        case CmdCodeWriteKeyColors: return "write key colours";
        // An unknown code keeps its number so it can still be matched against a trace.
        default: return "command " + std::to_string(code);
    }
}

}  // namespace tarnel
