-- The tables of the database file "Invoice.mdb". Text compares without regard to case, key
-- columns are autonumbers, dates are ISO text (yyyy-MM-dd, or yyyy-MM-ddTHH:mm:ss with a time).
-- SQLite text columns have no length limit, so Password holds the hash form of stored passwords.

-- Operators and their seven rights ("是"/"否"). ID is the key through which rows are written back.
CREATE TABLE "User" (
  "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
  "UserName"         TEXT COLLATE NOCASE,
  "Password"         TEXT COLLATE NOCASE,
  "CanInvoice"       TEXT COLLATE NOCASE,
  "CanManage"        TEXT COLLATE NOCASE,
  "CanInvoiceManage" TEXT COLLATE NOCASE,
  "CanReport"        TEXT COLLATE NOCASE,
  "CanOwnerInfo"     TEXT COLLATE NOCASE,
  "CanDataManage"    TEXT COLLATE NOCASE,
  "CanHalt"          TEXT COLLATE NOCASE
);

-- Invoice types.
CREATE TABLE "FPZL" (
  "ID"     INTEGER PRIMARY KEY AUTOINCREMENT,
  "FPZL"   TEXT COLLATE NOCASE,
  "FPZLDM" TEXT COLLATE NOCASE
);

-- Invoice codes.
CREATE TABLE "FPDM" (
  "ID"   INTEGER PRIMARY KEY AUTOINCREMENT,
  "FPDM" TEXT COLLATE NOCASE
);

-- Verification results.
CREATE TABLE "YJJG" (
  "ID"   INTEGER PRIMARY KEY AUTOINCREMENT,
  "YJJG" TEXT COLLATE NOCASE
);

-- Verification files, named by their creation time (yyyymmddhhmmss); ZT is "1" once exported.
CREATE TABLE "YJWJM" (
  "ID"    INTEGER PRIMARY KEY AUTOINCREMENT,
  "YJWJM" TEXT COLLATE NOCASE,
  "ZT"    TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "YJWJMByName" ON "YJWJM" ("YJWJM");

-- Two layouts share this table and its ID and SE columns: verification records (one row per run
-- of consecutive invoice numbers, FPZL to ZT) and issued invoices (one row per invoice, DateIssue
-- to PayeeNO). A row of one layout leaves the other layout's columns NULL.
CREATE TABLE "Invoice" (
  "ID"            INTEGER PRIMARY KEY AUTOINCREMENT,
  "FPZL"          TEXT COLLATE NOCASE,
  "YJJG"          TEXT COLLATE NOCASE,
  "FPDM"          TEXT COLLATE NOCASE,
  "BS"            INTEGER,
  "FS"            INTEGER,
  "FPQH"          TEXT COLLATE NOCASE,
  "FPZH"          TEXT COLLATE NOCASE,
  "Dateqs"        TEXT COLLATE NOCASE,
  "Datejz"        TEXT COLLATE NOCASE,
  "KPJE"          REAL,
  "SE"            REAL,
  "NSRMC"         TEXT COLLATE NOCASE,
  "SH"            TEXT COLLATE NOCASE,
  "JBR"           TEXT COLLATE NOCASE,
  "WJM"           TEXT COLLATE NOCASE,
  "SYYF"          TEXT COLLATE NOCASE,
  "ZT"            TEXT COLLATE NOCASE,
  "DateIssue"     TEXT COLLATE NOCASE,
  "InvoiceCode"   TEXT COLLATE NOCASE,
  "InvoiceNo"     TEXT COLLATE NOCASE,
  "InvoiceState"  TEXT COLLATE NOCASE,
  "Payer"         TEXT COLLATE NOCASE,
  "AmountCharged" REAL,
  "Issudby"       TEXT COLLATE NOCASE,
  "sl"            TEXT COLLATE NOCASE,
  "PayeeNO"       TEXT COLLATE NOCASE
);
CREATE INDEX "InvoiceByFile" ON "Invoice" ("WJM");
-- The duplicate check before each add and modify: the file, code and first number of a run lead by
-- one seek to the few rows whose other key values it compares. It has more equality columns than
-- any other index the check could use, so the planner takes it with or without statistics.
CREATE INDEX "InvoiceByRun" ON "Invoice" ("WJM", "FPDM", "FPQH");
-- The history's type and code lists: each distinct value is found by a seek, not a scan.
CREATE INDEX "InvoiceByType" ON "Invoice" ("FPZL");
CREATE INDEX "InvoiceByCode" ON "Invoice" ("FPDM");
-- Exported records in the history's order (day, first number, ID), so each page is read by seeking
-- from a key. Day and first number are one key: the day is always ten characters and char(1) sorts
-- below every character of a number, so the joined text sorts as the pair does. Only exported rows
-- are in it, so marking a file adds entries and moves none; it carries ZT, so counting them reads
-- the index alone.
CREATE INDEX "InvoiceExported" ON "Invoice" ("ZT", ("Dateqs" || char(1) || "FPQH"), "ID") WHERE "ZT" = '1';

-- Daily totals of issued invoices.
CREATE TABLE "DailyReport" (
  "RecordDate"          TEXT COLLATE NOCASE,
  "InvoiceNum"          INTEGER,
  "ReturnInvoiceNum"    INTEGER,
  "InvalidInvoiceNum"   INTEGER,
  "InvoiceAmount"       REAL,
  "ReturnInvoiceAmount" REAL
);

-- Item lines of issued invoices.
CREATE TABLE "GeneralSales1_1" (
  "InvoiceCode"   TEXT COLLATE NOCASE,
  "InvoiceNo"     TEXT COLLATE NOCASE,
  "PLUName"       TEXT COLLATE NOCASE,
  "Quanlity1"     REAL,
  "Price1"        REAL,
  "Amountcharge1" REAL
);
CREATE INDEX "InvoiceByIssue" ON "Invoice" ("DateIssue", "InvoiceNo");
CREATE INDEX "ItemLinesByInvoice" ON "GeneralSales1_1" ("InvoiceCode", "InvoiceNo");
