#!/usr/bin/env python3
"""Reads a report back with standard parsers and compares it with what the test expects.

read_back.py csv TABLE.csv EXPECTED.json   -- EXPECTED: the rows as lists of texts
read_back.py html REPORT.html EXPECTED.json -- EXPECTED: {"cells": [texts that must be whole cells]}
Exit code 0 when they agree; the differences go to standard output.
"""
import csv
import html.parser
import json
import sys

ALLOWED_TAGS = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "p", "table", "tr", "th", "td"}


def check_csv(table_path, expected):
    with open(table_path, "rb") as raw:
        data = raw.read()
    problems = []
    if data.startswith(b"\xef\xbb\xbf"):
        problems.append("byte-order mark")
    with open(table_path, newline="", encoding="utf-8", errors="strict") as table:
        rows = list(csv.reader(table, strict=True))
    if rows != expected:
        for index, (got, want) in enumerate(zip(rows, expected)):
            if got != want:
                problems.append(f"row {index}: got {got!r}, want {want!r}")
        if len(rows) != len(expected):
            problems.append(f"{len(rows)} rows, want {len(expected)}")
    return problems


class CellCollector(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cells = []
        self.tags = set()
        self.open_cell = None
        self.nested = []

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        if self.open_cell is not None:
            self.nested.append(tag)
        if tag in ("td", "th"):
            self.open_cell = []

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.open_cell is not None:
            self.cells.append("".join(self.open_cell))
            self.open_cell = None

    def handle_data(self, data):
        if self.open_cell is not None:
            self.open_cell.append(data)


def check_html(report_path, expected):
    with open(report_path, newline="", encoding="utf-8", errors="strict") as report:
        collector = CellCollector()
        collector.feed(report.read())
        collector.close()
    problems = []
    if collector.tags - ALLOWED_TAGS:
        problems.append(f"unexpected tags {sorted(collector.tags - ALLOWED_TAGS)}")
    if collector.nested:
        problems.append(f"tags inside cells {collector.nested}")
    for text in expected["cells"]:
        if text not in collector.cells:
            problems.append(f"no cell {text!r}")
    return problems


def main():
    kind, path, expected_path = sys.argv[1:4]
    with open(expected_path, encoding="utf-8") as expected_file:
        expected = json.load(expected_file)
    problems = check_csv(path, expected) if kind == "csv" else check_html(path, expected)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
