#!/usr/bin/python3
# Writes the seed inputs of fuzz_sources into seeds/: one small file of each kind, prefixed with the
# byte that chooses its reader. A Paradox table to seed from can be given as the first argument; the
# Jet seed (jet.mdb) is a file of the tests' Jet writer (tests/sources/JetWriter.h) with the kind byte 1.
import datetime, os, sqlite3, struct, sys, tempfile
import dbf, xlwt

here = os.path.dirname(os.path.abspath(__file__))
seeds = os.path.join(here, 'seeds')
os.makedirs(seeds, exist_ok=True)
work = tempfile.mkdtemp()

def seed(name, kind, content):
    with open(os.path.join(seeds, name), 'wb') as f:
        f.write(bytes([kind]) + content)

def read(path):
    with open(path, 'rb') as f:
        return f.read()

seed('text.csv', 0, b'Name,Amount,Due\r\n"Acme, ""x""",12.5,01/06/2004\r\nZed,,2004-06-02\r\n')

db = os.path.join(work, 'own.mdb')
c = sqlite3.connect(db)
c.execute('CREATE TABLE Clients (Name TEXT(50), Amount CURRENCY, Due DATETIME)')
c.execute("INSERT INTO Clients VALUES ('Acme', 12.5, '2004-06-01')")
c.commit()
c.close()
seed('own.mdb', 1, read(db))

t = dbf.Table(os.path.join(work, 'd3.dbf'), 'name C(10); amount N(10,2); due D; ok L', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Acme', 12.5, datetime.date(2004, 6, 1), True))
t.close()
seed('dbase.dbf', 2, read(os.path.join(work, 'd3.dbf')))

b = xlwt.Workbook()
s = b.add_sheet('Clients')
for col, v in enumerate(['Name', 'Amount', 'Due']):
    s.write(0, col, v)
s.write(1, 0, 'Acme')
s.write(1, 1, 12.5)
s.write(1, 2, datetime.date(2004, 6, 1), xlwt.easyxf(num_format_str='dd/mm/yyyy'))
b.save(os.path.join(work, 'book.xls'))
seed('excel.xls', 3, read(os.path.join(work, 'book.xls')))

def wk1_record(op, data):
    return struct.pack('<HH', op, len(data)) + data

def wk1_cell(op, fmt, row, col, value):
    return wk1_record(op, struct.pack('<BHH', fmt, col, row) + value)

seed('lotus.wk1', 4, wk1_record(0, struct.pack('<H', 0x406))
     + wk1_cell(0x0F, 0xFF, 0, 0, b"'Name\0") + wk1_cell(0x0F, 0xFF, 0, 1, b"'Amount\0")
     + wk1_cell(0x0F, 0xFF, 1, 0, b"'Acme\0") + wk1_cell(0x0E, 0xFF, 1, 1, struct.pack('<d', 12.5))
     + wk1_cell(0x0D, 0xFF, 2, 1, struct.pack('<h', 3)) + wk1_record(1, b''))

if len(sys.argv) > 1:
    seed('paradox.db', 5, read(sys.argv[1]))

t = dbf.Table(os.path.join(work, 'fox.dbf'), 'name C(10); amount Y; n I; stamp T; b B; note M', dbf_type='vfp')
t.open(dbf.READ_WRITE)
t.append(('Acme', 12.5, 7, datetime.datetime(2004, 6, 1, 13, 45), 2.25, 'a memo'))
t.close()
seed('foxpro.dbf', 6, read(os.path.join(work, 'fox.dbf')) + b'\n--memo--\n' + read(os.path.join(work, 'fox.fpt')))
