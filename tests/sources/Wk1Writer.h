/*
 * Builds a worksheet in memory as a run of records: opcode, length of the data, data, with numbers
 * low byte first. The constructor writes the start record, the cell methods return the writer so
 * that calls can be chained, and all of them go through record(). finish() adds the end record, so
 * it must be called last and once.
 */
#pragma once
// A small writer of Lotus WK1 worksheets for the tests: the start record, cells, the end record.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

namespace sourcestest {

class Wk1Writer {
public:
    explicit Wk1Writer(uint16_t version = 0x0406) { record(0x0000, le(version, 2)); }

    Wk1Writer& label(int row, int column, const QByteArray& text) {
        // The zero byte ends the label; it is built apart because a "\0" literal would append
        // nothing.
        return cell(0x000F, 0xFF, row, column, "'" + text + QByteArray(1, '\0'));
    }
    Wk1Writer& integer(int row, int column, int16_t value) {
        return cell(0x000D, 0xFF, row, column, le(uint16_t(value), 2));
    }
    // `format` 0x72 shows the number as a date (day-month-year).
    Wk1Writer& number(int row, int column, double value, unsigned char format = 0xFF) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return cell(0x000E, format, row, column, le(bits, 8));
    }
    QByteArray finish() {
        record(0x0001, {});
        return bytes_;
    }

private:
    static QByteArray le(uint64_t v, int n) {
        QByteArray out;
        // Low byte first on any machine: le(0x0406, 2) gives 06 04.
        for (int i = 0; i < n; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    }
    Wk1Writer& cell(uint16_t opcode, unsigned char format, int row, int column, const QByteArray& value) {
        record(opcode, QByteArray(1, char(format)) + le(uint16_t(column), 2) + le(uint16_t(row), 2) + value);
        return *this;
    }
    void record(uint16_t opcode, const QByteArray& data) {
        bytes_ += le(opcode, 2) + le(uint16_t(data.size()), 2) + data;
    }

    QByteArray bytes_;
};

} // namespace sourcestest
