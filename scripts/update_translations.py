#!/usr/bin/env python3
"""Gathers the window's texts into src/app/translations/tarnwell_*.ts, keeping the translations
made so far.

lupdate's own parser does not read "namespace tw::app {": it names a context by the class
alone ("TBrowser") where tr() looks it up by the qualified name ("tw::app::TBrowser"). The
contexts are qualified here by the folder that declares the class, and the translations of
the files before are carried over by context and source text."""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = {"src/app": "tw::app", "src/ui": "tw::ui"}
LANGUAGES = ["zh_CN", "en"]


def namespace_of(name):
    for folder, namespace in FOLDERS.items():
        for entry in sorted(os.listdir(os.path.join(ROOT, folder))):
            if entry.endswith(".h"):
                with open(os.path.join(ROOT, folder, entry), encoding="utf-8") as header:
                    if re.search(r"\bclass\s+" + re.escape(name) + r"\b[^;]*\{", header.read()):
                        return namespace + "::" + name
    return name


def key(context, message):
    source = message.findtext("source") or ""
    comment = message.findtext("comment") or ""
    return (context, source, comment)


def indent(root):
    """Lays the file out as lupdate does, leaving the texts of sources and translations (and
    the <byte/> elements inside them) untouched."""
    root.text = "\n"
    for context in root.findall("context"):
        context.tail = "\n"
        children = list(context)
        context.text = "\n    "
        for i, child in enumerate(children):
            child.tail = "\n    " if i < len(children) - 1 else "\n"
            if child.tag == "message":
                parts = list(child)
                child.text = "\n        "
                for j, part in enumerate(parts):
                    part.tail = "\n        " if j < len(parts) - 1 else "\n    "


def main():
    lupdate = "/usr/lib/qt6/bin/lupdate"
    if not os.path.exists(lupdate):
        lupdate = "lupdate"
    for language in LANGUAGES:
        target = os.path.join(ROOT, "src/app/translations/tarnwell_%s.ts" % language)
        with tempfile.TemporaryDirectory() as folder:
            fresh = os.path.join(folder, "fresh.ts")
            run = subprocess.run([lupdate, "-silent", "-locations", "none", "-target-language",
                                  language, *FOLDERS, "-ts", fresh], cwd=ROOT,
                                 stderr=subprocess.PIPE, text=True, check=True)
            for line in run.stderr.splitlines():
                if "Qualifying with unknown namespace/class" not in line:
                    print(line, file=sys.stderr)
            tree = ET.parse(fresh)
        kept = {}
        if os.path.exists(target):
            for context in ET.parse(target).getroot().iter("context"):
                name = context.findtext("name")
                for message in context.iter("message"):
                    kept[key(name, message)] = message.find("translation")
        root = tree.getroot()
        merged = {}
        for context in list(root.iter("context")):
            name = context.find("name")
            if "::" not in name.text:
                name.text = namespace_of(name.text)
            if name.text in merged:
                for message in context.findall("message"):
                    merged[name.text].append(message)
                root.remove(context)
            else:
                merged[name.text] = context
        for context in root.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                old = kept.get(key(name, message))
                if old is not None:
                    message.remove(message.find("translation"))
                    message.append(old)
        contexts = sorted(root.findall("context"), key=lambda c: c.findtext("name"))
        for context in root.findall("context"):
            root.remove(context)
        root.extend(contexts)
        indent(root)
        with open(target, "w", encoding="utf-8") as out:
            out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
            out.write(ET.tostring(root, encoding="unicode"))
            out.write("\n")
        unfinished = sum(1 for t in root.iter("translation") if t.get("type") == "unfinished")
        print("%s: %d texts, %d untranslated" % (target, len(list(root.iter("message"))),
                                                  unfinished), file=sys.stderr)


if __name__ == "__main__":
    main()
