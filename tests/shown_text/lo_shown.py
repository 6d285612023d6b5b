"""Runs LibreOffice headless to save a workbook's first sheet as CSV with cell contents as shown."""
import os
import shutil
import subprocess
import tempfile

# Locale tags with LibreOffice's ids for the CSV filter's language token.
EN_US = ("en-US", 1033)
DE_DE = ("de-DE", 1031)
FR_FR = ("fr-FR", 1036)
DE_CH = ("de-CH", 2055)

# The filter's language token does not change the decimal separator of text saved as shown; the
# profile's locale does, so each run gets a profile set to the wanted locale.
_PROFILE_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" \
xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse">\
<value>{tag}</value></prop></item>
</oor:items>
"""


def soffice():
    path = shutil.which("soffice") or shutil.which("libreoffice")
    if not path:
        raise SystemExit("soffice not found: run ./scripts/install-deps.sh shown")
    return path


def convert_shown(xlsx_paths, out_dir, locale=EN_US, separator=","):
    """Writes OUT_DIR/<stem>.csv for each workbook, UTF-8, text cells quoted, numbers as shown."""
    os.makedirs(out_dir, exist_ok=True)
    # Tokens: separator, quote, UTF-8, first line, no column types, locale, quote text cells,
    # (import only), save as shown.
    tag, locale_id = locale
    options = f"{ord(separator)},34,76,1,,{locale_id},true,true,true"
    # A private profile lets this run as root and beside other LibreOffice runs.
    with tempfile.TemporaryDirectory(prefix="zavotrel-lo-profile-") as profile:
        os.makedirs(os.path.join(profile, "user"))
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as f:
            f.write(_PROFILE_SETTINGS.format(tag=tag))
        subprocess.run(
            [soffice(), f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
             "--convert-to", f"csv:Text - txt - csv (StarCalc):{options}",
             "--outdir", out_dir, *xlsx_paths],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
    outputs = []
    for path in xlsx_paths:
        csv_path = os.path.join(out_dir, os.path.splitext(os.path.basename(path))[0] + ".csv")
        if not os.path.exists(csv_path):
            raise SystemExit(f"LibreOffice wrote no CSV for {path}")
        outputs.append(csv_path)
    return outputs
