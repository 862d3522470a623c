#!/usr/bin/env python3
"""Checks a folder as a BagIt bag (RFC 8493), written apart from the
program's own check so that the two can disagree: the bag declaration, the
SHA-256 payload and tag manifests, files present but not listed, the
Payload-Oxum, and the hash chain of custody.log. Standard library only.
Prints each problem and exits 1 when there is any, else 0."""

import hashlib
import os
import re
import sys


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def all_files(bag):
    """Every file below the bag, hidden ones too, relative with '/'."""
    for folder, _, names in os.walk(bag):
        for name in names:
            full = os.path.join(folder, name)
            yield os.path.relpath(full, bag).replace(os.sep, "/")


def read_manifest(bag, name, problems):
    entries = {}
    path = os.path.join(bag, name)
    if not os.path.isfile(path):
        problems.append("missing " + name)
        return entries
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    for number, line in enumerate(text.splitlines(), 1):
        match = re.fullmatch(r"([0-9a-fA-F]{64})[ \t]+(.+)", line.rstrip("\r"))
        if not match:
            problems.append(f"{name} line {number} malformed")
            continue
        relative = (match.group(2).replace("%0A", "\n").replace("%0D", "\r")
                    .replace("%25", "%"))
        if relative.startswith("/") or ".." in relative.split("/"):
            problems.append(f"{name} line {number} points outside the bag")
            continue
        entries[relative] = match.group(1).lower()
    return entries


def check_digests(bag, name, entries, problems):
    for relative, digest in entries.items():
        path = os.path.join(bag, relative)
        if not os.path.isfile(path):
            problems.append(f"{relative} listed in {name} is missing")
        elif sha256_of(path) != digest:
            problems.append(f"{relative} does not match {name}")


def check_custody(bag, problems):
    path = os.path.join(bag, "custody.log")
    if not os.path.isfile(path):
        problems.append("missing custody.log")
        return
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\n"):
        problems.append("custody.log does not end with a line end")
    previous = "0" * 64
    for number, line in enumerate(data.split(b"\n")[:-1], 1):
        fields = line.split(b"\t")
        if len(fields) != 5 or fields[0].decode("ascii", "replace") != previous:
            problems.append(f"custody.log line {number} breaks the chain")
        previous = hashlib.sha256(line).hexdigest()


def main(bag):
    problems = []
    try:
        with open(os.path.join(bag, "bagit.txt"), "rb") as f:
            declaration = f.read().decode("utf-8").splitlines()
    except OSError:
        declaration = []
    if (len(declaration) != 2 or not re.fullmatch(r"BagIt-Version: \d+\.\d+", declaration[0])
            or declaration[1] != "Tag-File-Character-Encoding: UTF-8"):
        problems.append("bagit.txt is not a bag declaration")
    if not os.path.isdir(os.path.join(bag, "data")):
        problems.append("no data/ folder")

    payload = read_manifest(bag, "manifest-sha256.txt", problems)
    tags = read_manifest(bag, "tagmanifest-sha256.txt", problems)
    check_digests(bag, "manifest-sha256.txt", payload, problems)
    check_digests(bag, "tagmanifest-sha256.txt", tags, problems)
    octets = count = 0
    for relative in all_files(bag):
        if relative.startswith("data/"):
            octets += os.path.getsize(os.path.join(bag, relative))
            count += 1
            if relative not in payload:
                problems.append(f"{relative} is not in the payload manifest")
        elif relative != "tagmanifest-sha256.txt" and relative not in tags:
            problems.append(f"{relative} is not in the tag manifest")
    for relative in payload:
        if not relative.startswith("data/"):
            problems.append(f"payload manifest lists {relative} outside data/")

    info = {}
    try:
        with open(os.path.join(bag, "bag-info.txt"), "rb") as f:
            for line in f.read().decode("utf-8").splitlines():
                if line and not line[0].isspace() and ":" in line:
                    label, value = line.split(":", 1)
                    info[label] = value.strip()
    except OSError:
        problems.append("no bag-info.txt")
    if info.get("Payload-Oxum") != f"{octets}.{count}":
        problems.append(f"Payload-Oxum {info.get('Payload-Oxum')} but the payload is "
                        f"{octets}.{count}")
    for label in ("Source-Organization", "Bagging-Date", "External-Description"):
        if label not in info:
            problems.append(f"bag-info.txt has no {label}")
    check_custody(bag, problems)

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
