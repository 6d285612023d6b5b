#!/usr/bin/env python3
"""Writes CSV exports shaped like real ones, with fields a spreadsheet might take for numbers.

  make_corpus.py OUTDIR [--rows N]

Writes OUTDIR/*.csv and OUTDIR/corpus.json, which names each file's delimiter, encoding and the
spreadsheet locales its reader would have. The same seed always gives the same files.
"""
import argparse
import csv
import datetime as dt
import json
import os
import random

NBSP = "\u00a0"
NNBSP = "\u202f"
SEED = 20240611


def grouped(value, decimals=2, group=",", point="."):
    """Formats a non-negative number with thousands groups, e.g. 1234.5 -> 1,234.50."""
    whole, _, frac = f"{value:.{decimals}f}".partition(".")
    parts = []
    while len(whole) > 3:
        parts.insert(0, whole[-3:])
        whole = whole[:-3]
    parts.insert(0, whole)
    return group.join(parts) + (point + frac if decimals else "")


def amount(rng, low=0.5, high=5000.0):
    # Mostly small amounts with a long tail, the way card payments look.
    return round(min(high, low + rng.expovariate(1 / 150)), 2)


def days(rng, start, count):
    day = start
    for _ in range(count):
        day += dt.timedelta(days=rng.choice([0, 0, 1, 1, 2, 3]))
        yield day


SHOPS = ["AMAZON MKTPLACE", "Whole Foods, Inc.", "SHELL OIL 5744", "Netflix.com", "Payroll ACME Corp",
         "Transfer to SAVINGS", "ATM WITHDRAWAL #1234", "Check 1042", "Starbucks \"Reserve\"", "Venmo"]


def us_bank(rng, rows):
    out = [["Date", "Description", "Amount", "Balance", "Check Number", "Category"]]
    balance = 4210.17
    for day in days(rng, dt.date(2023, 1, 2), rows):
        value = amount(rng)
        credit = rng.random() < 0.2
        balance += value if credit else -value
        shown = grouped(value)
        if credit:
            amt = rng.choice([f"${shown}", shown])
        else:
            amt = rng.choice([f"(${shown})", f"({shown})", f"-${shown}", f"-{shown}"])
        bal = ("-" if balance < 0 else "") + grouped(abs(balance))
        check = str(rng.randint(1000, 1200)) if rng.random() < 0.1 else ""
        out.append([f"{day.month}/{day.day}/{day.year}", rng.choice(SHOPS), amt, bal, check,
                    rng.choice(["Groceries", "Gas", "Income", "Transfer", "", "Dining"])])
    return out


def de_bank(rng, rows):
    out = [["Buchungstag", "Valuta", "Auftraggeber/Empfänger", "Verwendungszweck", "Betrag", "Währung",
            "Saldo", "Kontonummer"]]
    balance = 2345.67
    for day in days(rng, dt.date(2023, 3, 1), rows):
        value = amount(rng)
        credit = rng.random() < 0.25
        balance += value if credit else -value
        text = grouped(value, group=".", point=",")
        betrag = text if credit else rng.choice([text + "-", "-" + text])
        valuta = day + dt.timedelta(days=rng.choice([0, 1, 2]))
        saldo = ("-" if balance < 0 else "") + grouped(abs(balance), group=".", point=",")
        saldo = rng.choice([saldo, saldo + " €", saldo + NBSP + "€"])
        out.append([day.strftime("%d.%m.%Y"), valuta.strftime("%d.%m.%y"),
                    rng.choice(["REWE Markt GmbH", "Stadtwerke München", "Lohn/Gehalt", "Miete", "DB Vertrieb"]),
                    rng.choice(["Kartenzahlung", "SEPA-Lastschrift", "Dauerauftrag", "Gutschrift 13.04.", ""]),
                    betrag, "EUR", saldo, f"DE{rng.randint(10, 99)}{rng.randint(10**17, 10**18 - 1)}"])
    return out


def fr_bank(rng, rows):
    out = [["Date", "Libellé", "Montant", "TVA", "Solde", "Référence"]]
    balance = 1520.3
    for day in days(rng, dt.date(2023, 5, 2), rows):
        value = amount(rng)
        balance -= value
        space = rng.choice([NBSP, NNBSP, " "])
        text = grouped(value, group=space, point=",")
        montant = rng.choice([f"{text} €", f"{text}{NBSP}€", f"-{text}{NBSP}€", f"{text}{NNBSP}€", text])
        tva = rng.choice(["5,5", "10", "20", "2,1"]) + rng.choice([" ", NBSP, NNBSP, ""]) + "%"
        solde = ("-" if balance < 0 else "") + grouped(abs(balance), group=NBSP, point=",")
        out.append([day.strftime("%d/%m/%Y"), rng.choice(["CB CARREFOUR", "PRLV EDF", "VIR SALAIRE", "Café"]),
                    montant, tva, solde, f"{rng.randint(0, 99999):07d}"])
    return out


def ch_bank(rng, rows):
    out = [["Datum", "Text", "Belastung", "Gutschrift", "Saldo CHF", "Betrag"]]
    balance = 8123.45
    for day in days(rng, dt.date(2023, 2, 1), rows):
        value = amount(rng)
        credit = rng.random() < 0.3
        balance += value if credit else -value
        text = grouped(value, group="'")
        out.append([day.strftime("%d.%m.%Y"), rng.choice(["Migros", "SBB CFF FFS", "Coop", "Lohn"]),
                    "" if credit else text, text if credit else "", grouped(balance, group="'"),
                    rng.choice([f"CHF {value:.2f}", f"CHF{value:.2f}", f"{value:.2f} CHF", f"Fr. {value:.2f}"])])
    return out


def ean13(rng):
    body = f"{rng.choice([400, 401, 590, 500, 890])}{rng.randint(0, 10**9 - 1):09d}"
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body))
    return body + str((10 - total % 10) % 10)


GENES = ["SEPT1", "SEPT9", "MARCH3", "MARCH1", "DEC1", "OCT4", "APR1", "NOV", "MAY1", "TP53", "BRCA1"]


def products(rng, rows):
    out = [["SKU", "EAN", "UPC", "GTIN", "InternalID", "Code", "Tolerance", "Gene", "Range", "Price", "Stock"]]
    for _ in range(rows):
        e = rng.choice(["E", "e"])
        code = rng.choice([f"{rng.randint(1, 99)}{e}{rng.randint(1, 12)}", f"{rng.randint(1, 9)}E{rng.randint(1, 5)}",
                           "1E5", "12E3", f"{rng.randint(100, 999)}D{rng.randint(1, 9)}", f"{rng.randint(1, 99)}E-{rng.randint(1, 9)}"])
        tol = rng.choice(["1.5e-3", "2E-4", "1e-10", "0.001", "5e2", "1.0E+5"])
        rng_text = rng.choice(["1-2", "3-4", "10-12", "1/2", "2/3", "12-2020", "1-1", "5/10"])
        out.append([f"{rng.randint(0, 99999):06d}", ean13(rng), f"{rng.randint(10**11, 10**12 - 1)}",
                    f"{rng.randint(10**13, 10**15 - 1)}", str(rng.randint(10**15, 10**19 - 1)), code, tol,
                    rng.choice(GENES), rng_text, f"{rng.randint(1, 500)}.{rng.choice(['00', '50', '99', '5', '25'])}",
                    str(rng.randint(0, 2000))])
    return out


def survey(rng, rows):
    out = [["Respondent", "Consent", "Completed", "Score", "Share", "Age", "Change", "Delta", "Comment"]]
    for i in range(rows):
        out.append([f"R{i + 1:04d}", rng.choice(["true", "false", "TRUE", "FALSE", "True", "False"]),
                    rng.choice(["yes", "no", "TRUE", "FALSE"]),
                    rng.choice([f"{rng.randint(0, 100)}.{rng.randint(0, 9)}%", f"{rng.randint(0, 100)}%", "12.5%"]),
                    rng.choice([f"{rng.randint(0, 100)} %", "50 %", f"{rng.randint(0, 100)}%"]),
                    rng.choice([str(rng.randint(18, 90)), f" {rng.randint(18, 90)}", f"{rng.randint(18, 90)} ", " 42"]),
                    rng.choice([f"+{rng.randint(1, 20)}", f"-{rng.randint(1, 20)}", "+5", "0", "+0"]),
                    rng.choice([f"+{rng.randint(1, 20)},{rng.randint(10, 99)}", "+12,50", f"+{rng.randint(1, 20)}.50", "-3.25"]),
                    rng.choice(["", "n/a", "Good, thanks", "42", "1.0"])])
    return out


def log(rng, rows):
    out = [["Timestamp", "Date", "Time", "Clock", "Elapsed", "Level", "Message"]]
    t = dt.datetime(2020, 1, 5, 8, 0, 0)
    for _ in range(rows):
        t += dt.timedelta(seconds=rng.randint(1, 4000))
        stamp = rng.choice([t.strftime("%Y-%m-%d %H:%M"), t.strftime("%Y-%m-%dT%H:%M:%S"),
                            t.strftime("%Y-%m-%d %H:%M:%S"), t.strftime("%Y-%m-%d"),
                            t.strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3], t.strftime("%Y-%m-%dT%H:%M:%SZ")])
        hour12 = t.hour % 12 or 12
        clock = rng.choice([f"{hour12}:{t.minute:02d} {'PM' if t.hour >= 12 else 'AM'}",
                            f"{hour12}:{t.minute:02d} {'pm' if t.hour >= 12 else 'am'}",
                            f"{hour12:02d}:{t.minute:02d} {'PM' if t.hour >= 12 else 'AM'}"])
        elapsed = rng.choice([f"{rng.randint(24, 99)}:{rng.randint(0, 59):02d}", "25:30",
                              f"{rng.randint(0, 23)}:{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}"])
        out.append([stamp, t.strftime("%Y-%m-%d"), rng.choice([t.strftime("%H:%M"), t.strftime("%H:%M:%S"), f"{t.hour}:{t.minute:02d}"]),
                    clock, elapsed, rng.choice(["INFO", "WARN", "ERROR"]), rng.choice(["started", "retry 3", "done in 1.5s"])])
    return out


def science(rng, rows):
    out = [["Sample", "Value", "Ratio", "Constant", "Tiny", "Reading", "Count"]]
    for i in range(rows):
        value = rng.uniform(-1000, 1000)
        out.append([f"S-{i:03d}", repr(round(value, rng.randint(1, 12))),
                    rng.choice(["0.1", "-0.25", "0.5", "0.30000000000000004", "1.0", "2.50", "-0.0", ".5"]),
                    rng.choice(["3.14159265358979", "2.718281828459045", "6.022E23", "6.62607015e-34", "1.4142135623731"]),
                    rng.choice(["1e-10", "1E-10", "0.0000001", "0.000123", "1.5e-3", "0.0015"]),
                    f"{rng.uniform(0, 1):.{rng.randint(2, 15)}f}", str(rng.randint(0, 10**rng.randint(1, 11)))])
    return out


def currency_first_eu(rng, rows):
    out = [["Datum", "Artikel", "Preis", "Rabatt", "Summe"]]
    for day in days(rng, dt.date(2023, 7, 1), rows):
        value = amount(rng)
        text = grouped(value, group=".", point=",")
        out.append([day.strftime("%d.%m.%Y"), rng.choice(["Kaffee", "Buch", "Ticket"]),
                    rng.choice([f"€ {text}", f"€{text}", f"€ -{text}", f"-€ {text}", "€ 12,50", "€1.000,00"]),
                    rng.choice(["€ 0,00", "€ 1,50", "€0,99", ""]), f"{text} €"])
    return out


def currency_first_uk(rng, rows):
    out = [["Date", "Item", "Price GBP", "Price USD", "Fee"]]
    for day in days(rng, dt.date(2023, 8, 1), rows):
        value = amount(rng)
        out.append([day.strftime("%d/%m/%Y"), rng.choice(["Tea", "Book", "Rail"]),
                    rng.choice([f"£{grouped(value)}", f"£{int(value)}", "£5", f"-£{grouped(value)}"]),
                    rng.choice([f"${grouped(value)}", "$1,234.50", f"US${grouped(value)}", f"$ {grouped(value)}"]),
                    rng.choice(["£0.50", "£1", "", "£ 2.00"])])
    return out


def formula_like(rng, rows):
    out = [["Key", "Expression", "Note", "Value"]]
    for i in range(rows):
        out.append([f"K{i}", rng.choice(["=1+2", "=SUM(A1:A3)", "+A1", "-x", "@SUM(A1)", "=", "+", "-", "--", "'quoted",
                                          "=HYPERLINK(\"http://x\")", "-1", "+1", "=-5"]),
                    rng.choice(["-", "- item", "+ plus", "@home", "==", "=> arrow"]),
                    rng.choice(["1", "-2", "+3", "4.5", "=6"])])
    return out


# name: (writer, delimiter, encoding, the locales of the spreadsheets its readers would use)
FILES = {
    "us_bank": (us_bank, ",", "utf-8", ["en-US"]),
    "de_bank": (de_bank, ";", "utf-8", ["de-DE"]),
    "fr_bank": (fr_bank, ";", "utf-8-sig", ["fr-FR"]),
    "ch_bank": (ch_bank, ";", "utf-8", ["de-CH"]),
    "products": (products, ",", "utf-8", ["en-US"]),
    "survey": (survey, ",", "utf-8", ["en-US"]),
    "iso_log": (log, ",", "utf-8", ["en-US"]),
    "science": (science, ",", "utf-8", ["en-US"]),
    "currency_first_eu": (currency_first_eu, ";", "utf-8", ["de-DE"]),
    "currency_first_uk": (currency_first_uk, ",", "utf-8", ["en-US"]),
    "formula_like": (formula_like, ",", "utf-8", ["en-US"]),
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("--rows", type=int, default=300)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    manifest = {}
    for name, (writer, delimiter, encoding, locales) in FILES.items():
        # One generator per file, so adding a file leaves the others as they were.
        rows = writer(random.Random(f"{SEED}-{name}"), args.rows)
        path = os.path.join(args.outdir, name + ".csv")
        with open(path, "w", newline="", encoding=encoding) as f:
            csv.writer(f, delimiter=delimiter, lineterminator="\r\n").writerows(rows)
        manifest[name + ".csv"] = {"delimiter": delimiter, "encoding": encoding, "locales": locales}
    with open(os.path.join(args.outdir, "corpus.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
