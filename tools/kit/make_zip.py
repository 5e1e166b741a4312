#!/usr/bin/env python3
"""Gathers the kit into one folder and one zip, byte for byte the same in
every build of one commit: the names in sorted order, each dated at the
--date given (seconds since 1970), else SOURCE_DATE_EPOCH, else the time of
the commit in DIR (from git), with fixed modes and no extra fields. The
Linux program goes in stripped.

  make_zip.py --source DIR [--date=SECONDS] --strip STRIP --folder OUT --zip OUT.zip
              NAME=FILE...
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
import zipfile


def source_date(source, given):
    epoch = given or os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        return int(epoch)
    try:
        out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                             capture_output=True, text=True, check=True).stdout.strip()
        return int(out)
    except (OSError, subprocess.CalledProcessError, ValueError):
        sys.exit("make_zip.py: no SOURCE_DATE_EPOCH and no commit in " + source)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--date", default="")
    parser.add_argument("--strip", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    # A zip's dates are local times of 1980 to 2107, to two seconds.
    date = time.gmtime(max(source_date(args.source, args.date), 315532800))[:6]
    shutil.rmtree(args.folder, ignore_errors=True)
    names = []
    for pair in args.files:
        name, path = pair.split("=", 1)
        target = os.path.join(args.folder, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if name == "versw":
            subprocess.run([args.strip, "-o", target, path], check=True)
        else:
            shutil.copyfile(path, target)
        names.append(name)

    partial = args.zip + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in sorted(names):
            with open(os.path.join(args.folder, name), "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo("versw/" + name, date_time=date)
            info.create_system = 3  # Unix, so that the modes below count
            mode = 0o755 if name in ("versw", "versw.exe", "VERSW.COM") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, args.zip)


if __name__ == "__main__":
    main()
