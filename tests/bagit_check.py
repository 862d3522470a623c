#!/usr/bin/env python3
"""Checks a BagIt bag (RFC 8493) with the standard library alone, written from
the RFC rather than from the program's own bag code, so that a test can tell
whether another tool would accept the bag. Prints one line per problem and
exits 0 only when there is none."""

import hashlib
import os
import re
import sys

ALGORITHMS = {"md5", "sha1", "sha256", "sha512"}


def decode_path(text):
    # Section 2.1.3: only CR, LF and % are percent-encoded in manifests.
    return text.replace("%0A", "\n").replace("%0a", "\n").replace("%0D", "\r") \
        .replace("%0d", "\r").replace("%25", "%")


def read_lines(path, problems):
    with open(path, "rb") as file:
        raw = file.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        problems.append(f"{os.path.basename(path)}: begins with a byte order mark")
        raw = raw[3:]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        problems.append(f"{os.path.basename(path)}: not UTF-8")
        return []
    return re.split(r"\r\n|\r|\n", text.rstrip("\r\n")) if text else []


def digest(path, algorithm):
    hasher = hashlib.new(algorithm)
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            hasher.update(block)
    return hasher.hexdigest()


def files_under(bag, folder):
    found = set()
    for root, _, names in os.walk(os.path.join(bag, folder)):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), bag).replace(os.sep, "/"))
    return found


def check_manifest(bag, name, algorithm, problems):
    """The manifest's entries as {path: checksum}, each checked against the file."""
    entries = {}
    for number, line in enumerate(read_lines(os.path.join(bag, name), problems), 1):
        match = re.fullmatch(r"([0-9A-Fa-f]+)[ \t]+(.+)", line)
        if not match:
            problems.append(f"{name} line {number}: not 'checksum path'")
            continue
        checksum, path = match.group(1).lower(), decode_path(match.group(2))
        parts = path.split("/")
        if path.startswith("/") or ".." in parts or "." in parts or path.startswith("./"):
            problems.append(f"{name} line {number}: path outside the bag: {path}")
            continue
        if path in entries:
            problems.append(f"{name}: {path} listed twice")
        entries[path] = checksum
        full = os.path.join(bag, path)
        if not os.path.isfile(full):
            problems.append(f"{name}: {path} is missing")
        elif digest(full, algorithm) != checksum:
            problems.append(f"{name}: {path} does not match its checksum")
    return entries


def check(bag):
    problems = []
    declaration = os.path.join(bag, "bagit.txt")
    if not os.path.isfile(declaration):
        return ["bagit.txt is missing"]
    lines = read_lines(declaration, problems)
    if len(lines) != 2 or not re.fullmatch(r"BagIt-Version: \d+\.\d+", lines[0]) \
            or lines[1] != "Tag-File-Character-Encoding: UTF-8":
        problems.append("bagit.txt: not the two lines of section 2.1.1")
    if not os.path.isdir(os.path.join(bag, "data")):
        problems.append("data/ is missing")

    names = os.listdir(bag)
    payload = files_under(bag, "data")
    tag_files = {p for p in files_under(bag, ".") if not p.startswith("data/")}
    tag_files = {p for p in tag_files if not p.startswith("tagmanifest-")}
    if not any(re.fullmatch(r"manifest-[a-z0-9]+\.txt", n) for n in names):
        problems.append("no payload manifest")
    # Every payload manifest lists every payload file (section 3); a tag
    # manifest lists tag files only, and if any, every one but the tag
    # manifests.
    for prefix, kind, expected in (("manifest-", "payload", payload), ("tagmanifest-", "tag", tag_files)):
        for name in sorted(n for n in names if re.fullmatch(prefix + r"[a-z0-9]+\.txt", n)):
            algorithm = name[len(prefix):-len(".txt")]
            if algorithm not in ALGORITHMS:
                problems.append(f"{name}: unknown algorithm")
                continue
            entries = check_manifest(bag, name, algorithm, problems)
            for path in sorted(entries.keys() - expected):
                problems.append(f"{name}: {path} is not a {kind} file")
            for path in sorted(expected - entries.keys()):
                problems.append(f"{name}: {kind} file {path} is not listed")

    info = os.path.join(bag, "bag-info.txt")
    if os.path.isfile(info):
        fields = []
        for number, line in enumerate(read_lines(info, problems), 1):
            if line[:1] in (" ", "\t") and fields:
                fields[-1][1] += " " + line.strip()
            elif ":" in line and line.split(":", 1)[0].strip() == line.split(":", 1)[0] != "":
                label, value = line.split(":", 1)
                fields.append([label, value.strip()])
            else:
                problems.append(f"bag-info.txt line {number}: not 'label: value'")
        oxum = [value for label, value in fields if label == "Payload-Oxum"]
        if oxum:
            octets = sum(os.path.getsize(os.path.join(bag, p)) for p in payload)
            if oxum[0] != f"{octets}.{len(payload)}":
                problems.append(f"bag-info.txt: Payload-Oxum {oxum[0]}, payload {octets}.{len(payload)}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: bagit_check.py BAG", file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
