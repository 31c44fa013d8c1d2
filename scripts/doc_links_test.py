#!/usr/bin/env python3
"""Every relative link of the tree's Markdown files names a file or folder that exists, and a link's
#anchor a heading of the file it names (as the heading's anchor is made on the web pages that show
these files). The checker is first run on small documents of its own, so that a checker that finds
nothing cannot pass the tree."""
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# [text](target "title") and ![alt](target); [name]: target at a line's start.
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
DEFINITION = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
CODE_SPAN = re.compile(r"(`+).*?\1")
HEADING = re.compile(r"^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")


def markdown_files(root):
    """The Markdown files below root, build trees and the repository's own folder left out."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders
                               if name != ".git" and not (folder == root and name == "build")
                               and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def prose_lines(text, keep_code_spans=False):
    """The lines outside fenced code blocks, their code spans blanked unless kept."""
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield line if keep_code_spans else CODE_SPAN.sub("", line)


def anchor_of(heading):
    """The anchor of a heading's text: its links and code marks dropped, lower case, punctuation
    gone, each blank a hyphen."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    with open(path, encoding="utf-8") as file:
        for line in prose_lines(file.read(), keep_code_spans=True):
            match = HEADING.match(line)
            if not match:
                continue
            anchor = anchor_of(match.group(1))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else f"{anchor}-{count}")
    return found


def links(path):
    with open(path, encoding="utf-8") as file:
        for line in prose_lines(file.read()):
            for match in INLINE.finditer(line):
                yield match.group(1)
            match = DEFINITION.match(line)
            if match:
                yield match.group(1)


def broken_links(root):
    """(file relative to root, target) of each relative link that names nothing there."""
    broken = []
    for path in markdown_files(root):
        for target in links(path):
            if not target or re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target):
                continue  # another site or scheme
            name, _, anchor = target.partition("#")
            named = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
            if not os.path.exists(named):
                broken.append((os.path.relpath(path, root), target))
            elif anchor and named.endswith(".md") and anchor not in anchors(named):
                broken.append((os.path.relpath(path, root), target))
    return broken


class Checker(unittest.TestCase):
    def test_documents_of_its_own(self):
        cases = [
            # (files, the links found broken)
            ({"a.md": "See [b](b.md) and [c](sub/c.md).", "b.md": "", "sub/c.md": ""}, []),
            ({"a.md": "See [b](b.md)."}, [("a.md", "b.md")]),
            ({"a.md": "A [folder](sub) and one [missing](none/)", "sub/c.md": ""},
             [("a.md", "none/")]),
            ({"a.md": "![a picture](shot.png)"}, [("a.md", "shot.png")]),
            ({"a.md": "[up](../a.md)", "sub/b.md": "[up](../a.md) [gone](../b.md)"},
             [("a.md", "../a.md"), ("sub/b.md", "../b.md")]),
            ({"a.md": "[b][1]\n\n[1]: b.md\n"}, [("a.md", "b.md")]),
            ({"a.md": "[web](https://example.org/x.md) [mail](mailto:a@b)"}, []),
            ({"a.md": "`[no](link.md)` and\n\n```\n[no](link.md)\n```\n"}, []),
            # Anchors: punctuation and code marks dropped, blanks made hyphens, repeats numbered.
            ({"a.md": "[x](b.md#the-shells-menu-x86) [y](b.md#intro-1) [z](#here)\n\n## Here\n",
              "b.md": "# `The` shell's menu (x86)\n\n## Intro\n\n## Intro\n"}, []),
            ({"a.md": "[x](b.md#gone) [y](#nowhere) [z](b.md#intro-1)",
              "b.md": "## Intro\n\n```\n# Intro\n```\n"},
             [("a.md", "b.md#gone"), ("a.md", "#nowhere"), ("a.md", "b.md#intro-1")]),
            # A build tree's own Markdown files are not the tree's documents.
            ({"a.md": "", "build/x64/n.md": "[x](y.md)", "out/CMakeCache.txt": "",
              "out/n.md": "[x](y.md)"}, []),
        ]
        for files, broken in cases:
            with self.subTest(files=files), tempfile.TemporaryDirectory() as root:
                for name, text in files.items():
                    path = os.path.join(root, name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as file:
                        file.write(text)
                self.assertEqual(sorted(broken_links(root)), sorted(broken))


class Tree(unittest.TestCase):
    def test_every_relative_link_names_what_exists(self):
        documents = list(markdown_files(ROOT))
        self.assertIn(os.path.join(ROOT, "README.md"), documents)
        broken = broken_links(ROOT)
        self.assertEqual(broken, [], "\n".join(f"{path}: ({target})" for path, target in broken))


if __name__ == "__main__":
    unittest.main()
