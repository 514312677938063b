#!/usr/bin/python3
"""Reads the Windows Installer package back with msitools and checks what its tables carry.

    python3 tests/win32/msi_test.py build-windows/vintrel-0.1.0-x64.msi \\
        build-windows/bin/orvanta.exe x86_64-w64-mingw32-strip host/app.conf.json

Expected values come from the configuration record (name, version, identifier, executable) and
from what the program does on Windows (where it looks for the runtime); the codes are computed
here with Python's own name-based UUIDs, apart from the generator's. Every check runs; the failed
ones are listed together.
"""

import json
import re
import subprocess
import sys
import tempfile
import uuid
from pathlib import Path

# Where the program looks for the WebView2 runtime's folder (shell/src/win32/runtime_loader.cpp):
# this value of this key, HKLM then HKCU, in the 32-bit view.
RUNTIME_KEY = r"SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
RUNTIME_VALUE = "EBWebView"
RUNTIME_PAGE = "https://developer.microsoft.com/microsoft-edge/webview2/"
HKCU, HKLM = 1, 2
LOCATOR_RAW, LOCATOR_64BIT = 2, 0x10
UPGRADE_ONLY_DETECT, UPGRADE_MIN_INCLUSIVE, UPGRADE_MAX_INCLUSIVE = 2, 0x100, 0x200
APP_USER_MODEL_ID = "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}, 5"
WORD_COUNT_NO_ELEVATION = 8


def msiinfo(*args):
    return subprocess.run(["msiinfo", *args], check=True, capture_output=True, text=True).stdout


def table(msi, name):
    """The rows of one table as dicts; none when the package lacks it."""
    if name not in msiinfo("tables", msi).split():
        return []
    lines = msiinfo("export", msi, name).split("\n")
    columns = lines[0].rstrip("\r").split("\t")
    return [dict(zip(columns, line.rstrip("\r").split("\t"))) for line in lines[3:] if line]


def long_name(entry):
    """A file or folder name as Windows Installer stores it: short|long, or one name."""
    return entry.split("|")[-1]


def without_time_stamp(image):
    """An image's bytes without the PE header's time stamp and checksum, which strip sets anew."""
    data = bytearray(image.read_bytes())
    header = int.from_bytes(data[0x3C:0x40], "little")
    for field in (header + 8, header + 24 + 64):  # the file header's stamp, the optional's sum
        data[field:field + 4] = bytes(4)
    return bytes(data)


def guid(value):
    return "{" + str(value).upper() + "}"


def expected(config):
    conf = json.loads(config.read_text(encoding="utf-8"))
    name = conf.get("productName") or conf["package"]["name"]
    upgrade = uuid.uuid5(uuid.NAMESPACE_DNS, conf["identifier"])
    return {
        "name": name,
        "version": conf["version"],
        "identifier": conf["identifier"],
        "program": (conf.get("mainBinaryName") or conf["package"]["name"]) + ".exe",
        "manufacturer": f"The {name} developers",
        "upgrade": guid(upgrade),
        "product": guid(uuid.uuid5(upgrade, conf["version"])),
    }


def checks(msi, program, strip, want):
    props = {row["Property"]: row["Value"] for row in table(msi, "Property")}
    summary = msiinfo("suminfo", msi)
    word_count = int(re.search(r"^Source: (\d+)", summary, re.M).group(1))
    dirs = {row["Directory"]: row for row in table(msi, "Directory")}

    def path_of(directory):
        parts = []
        while directory in dirs and dirs[directory]["Directory_Parent"]:
            row = dirs[directory]
            parts.insert(0, directory if row["DefaultDir"] == "." else long_name(row["DefaultDir"]))
            directory = row["Directory_Parent"]
        return "/".join(parts)

    files = table(msi, "File")
    components = {row["Component"]: row for row in table(msi, "Component")}
    program_dirs = [components[f["Component_"]]["Directory_"] for f in files]
    shortcuts = table(msi, "Shortcut")
    shortcut = shortcuts[0] if len(shortcuts) == 1 else {}
    icons = [row["Name"] for row in table(msi, "Icon")]
    upgrades = table(msi, "Upgrade")
    older = [u for u in upgrades if u["VersionMax"] == want["version"] and u["VersionMin"] == ""]
    newer = [u for u in upgrades if u["VersionMin"] == want["version"] and u["VersionMax"] == ""]
    conditions = {row["Condition"]: row["Description"] for row in table(msi, "LaunchCondition")}
    searches = {row["Property"]: row["Signature_"] for row in table(msi, "AppSearch")}
    locators = {row["Signature_"]: row for row in table(msi, "RegLocator")}
    runtime_props = {
        int(locators[sig]["Root"]): prop
        for prop, sig in searches.items()
        if sig in locators
        and locators[sig]["Key"] == RUNTIME_KEY
        and locators[sig]["Name"] == RUNTIME_VALUE
        and int(locators[sig]["Type"]) == LOCATOR_RAW  # raw value, 32-bit view
    }
    runtime_condition = [
        (c, d) for c, d in conditions.items() if all(p in c for p in runtime_props.values())
    ]
    removed = {row["DirProperty"]: row["InstallMode"] for row in table(msi, "RemoveFile")}
    sequence = {row["Action"] for row in table(msi, "InstallExecuteSequence")}
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["msiextract", "-C", out, msi], check=True, capture_output=True)
        extracted = sorted(str(p.relative_to(out)) for p in Path(out).rglob("*") if p.is_file())
        subprocess.run([strip, "-o", Path(out) / "stripped.exe", program], check=True)
        same_program = bool(extracted) and (
            without_time_stamp(Path(out) / extracted[0])
            == without_time_stamp(Path(out) / "stripped.exe"))

    return [
        ("product name", props.get("ProductName"), want["name"]),
        ("product version", props.get("ProductVersion"), want["version"]),
        ("manufacturer", props.get("Manufacturer"), want["manufacturer"]),
        ("upgrade code: the identifier's", props.get("UpgradeCode"), want["upgrade"]),
        ("product code: the identifier's and version's", props.get("ProductCode"), want["product"]),
        ("x64 package", re.search(r"^Template: (.*)$", summary, re.M).group(1), "x64;1033"),
        ("per user: no ALLUSERS", props.get("ALLUSERS"), None),
        ("per user: no elevation", bool(word_count & WORD_COUNT_NO_ELEVATION), True),
        ("installed-apps icon is the package's icon", [props.get("ARPPRODUCTICON")], icons),
        ("one file, the program", [long_name(f["FileName"]) for f in files], [want["program"]]),
        ("its folder", [path_of(d) for d in program_dirs],
         [f"LocalAppDataFolder/Programs/{want['name']}"]),
        ("extracted: the program alone", extracted, [f"Programs/{want['name']}/{want['program']}"]),
        ("extracted: the built program without its debug information", same_program, True),
        ("program folder removed on uninstall", [removed.get(d) for d in program_dirs], ["2"]),
        ("shortcut: one, in the Start menu", (len(shortcuts), shortcut.get("Directory_")),
         (1, "ProgramMenuFolder")),
        ("shortcut: name", long_name(shortcut.get("Name", "")), want["name"]),
        ("shortcut: target", shortcut.get("Target"), "[INSTALLDIR]" + want["program"]),
        ("shortcut: icon", shortcut.get("Icon_"), props.get("ARPPRODUCTICON")),
        ("shortcut: AppUserModelID is the identifier",
         [(r["Shortcut_"], r["PropertyKey"], r["PropVariantValue"])
          for r in table(msi, "MsiShortcutProperty")],
         [(shortcut.get("Shortcut"), APP_USER_MODEL_ID, want["identifier"])]),
        ("upgrade: older versions removed",
         [(u["UpgradeCode"], int(u["Attributes"]) & (UPGRADE_ONLY_DETECT | UPGRADE_MAX_INCLUSIVE))
          for u in older], [(want["upgrade"], 0)]),
        ("upgrade: newer versions detected only",
         [(u["UpgradeCode"], int(u["Attributes"]) & (UPGRADE_ONLY_DETECT | UPGRADE_MIN_INCLUSIVE))
          for u in newer], [(want["upgrade"], UPGRADE_ONLY_DETECT)]),
        ("upgrade: the older product removed", "RemoveExistingProducts" in sequence, True),
        ("downgrade refused with a message",
         [bool(conditions.get("NOT " + u["ActionProperty"])) for u in newer], [True]),
        ("runtime searched in both hives, 32-bit view", sorted(runtime_props), [HKCU, HKLM]),
        ("runtime: searched before the launch conditions", {"AppSearch", "LaunchConditions"} <= sequence,
         True),
        ("runtime: a launch condition on both searches", len(runtime_condition), 1),
        ("runtime: the message says what and where",
         [("WebView2" in d and RUNTIME_PAGE in d) for _, d in runtime_condition], [True]),
    ]


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: msi_test.py PACKAGE PROGRAM.exe STRIP app.conf.json")
    msi, program, strip, config = sys.argv[1], Path(sys.argv[2]), sys.argv[3], Path(sys.argv[4])
    failed = [(what, got, want) for what, got, want in checks(msi, program, strip, expected(config))
              if got != want]
    for what, got, want in failed:
        print(f"FAIL {what}: got {got!r}, want {want!r}")
    if failed:
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
