#!/usr/bin/env python3
"""Lists the UI text ids the program's code uses literally that the text table
app/texts/Texts.tsv lacks, each with the places that use it.

    scripts/missing-texts.py            missing ids with their first uses
    scripts/missing-texts.py --ids      every literal id the code uses, one a line
                                        with the first file using it
        [--out FILE]                    written to FILE (left alone when unchanged)
    scripts/missing-texts.py --all      every literal id with its uses

The forms looked for: UiText(N), GetText(N), the "^N" caption references, the
helpers that take a text id first (or second, for the pattern captions and
menu entries), and int32_t arrays named for texts, captions, titles, labels or
names, and arrays of structs whose int32_t member is named for a text
(text, caption, label, nameText...). The build writes the --ids list for the app test that looks each id up
in the built dictionary. Tests are left out: they use their own numbered texts.
"""
import bisect
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Functions that take a text id, with the position of that argument.
ID_ARGUMENT = {
    "UiText": 0, "GetText": 0, "DimCheckText": 0, "ItemViewCaption": 0, "EditCaption": 0,
    "Caption": 0, "SetupText": 0, "ReportText": 0, "FileLockText": 0, "BrowserText": 0,
    "PromptPageText": 0, "BatchText": 0, "Refuse": 0, "TextOf": 0, "WithDots": 0, "Ui": 0,
    "SetPieceName": 0, "SetPiecePrefix": 0, "SetPartNameById": 0, "OutputParts": 0,
    "AskText": (0, 1), "SetDimCaption": 1, "SetOptionCaption": 1, "AppendMenuCommand": 2,
    "AddLine": 1, "AskYesNo": 1, "UserErrorBox": 1, "SetPartNameText": 1,
    "PickerSetText": 2, "AppendNote": 2, "CollectionLabel": 4, "GeneralLabel": 4,
    "PatternDim": 2, "PatternOption": 2, "PatternSelectOption": 2, "PatternDatabaseOption": 2,
    "PatternRealOption": 4, "PatternIntegerOption": 4,
    "FillChoiceTexts": ("list", 1), "ListCell": ("list", 2), "ChoicesCell": ("rows", 2, 1),
}
# Member calls of the same names (an address's GetText(0)) are not ids.
CALL = re.compile(r"(?<![A-Za-z0-9_.>])(" + "|".join(ID_ARGUMENT) + r")\(")
CHOICES_CALL = re.compile(r"(?<![A-Za-z0-9_.>])PatternSelectOption\(")
CARET = re.compile(r"\"\^(\d+)")
NUMBER = re.compile(r"^\d+$")


def call_arguments(text, start):
    """The top-level arguments of the call whose "(" is at start."""
    depth, args, current = 0, [], ""
    for ch in text[start:start + 20000]:
        if ch in "([{":
            depth += 1
            if depth == 1:
                continue
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                args.append(current.strip())
                return args
        elif ch == "," and depth == 1:
            args.append(current.strip())
            current = ""
            continue
        current += ch
    return args


# Arrays of text ids: int32_t kColumnTexts[] = {50, 1, 461}; 0 and -1 mark none.
ARRAY = re.compile(r"\bint32_t\s+(\w+)\s*\[[^\]]*\]\s*=\s*\{([^}]*)\}")
ARRAY_NAME = re.compile(r"(^|[a-z_])([Tt]ext|[Cc]aption|[Tt]itle|[Ll]abel|Name)s?(\b|[A-Z_])")
ARRAY_NOT = re.compile(r"Kinds|Rows|Types?\b|Slots?\b")


# Tables of structs with a text-id member: struct Row { const char16_t* code;
# int32_t text; }; const Row kRows[] = {{u"CT", 218}, ...};
STRUCT = re.compile(r"\bstruct\s+(\w+)\s*\{([^{}]*)\}\s*;")
MEMBER_NAME = re.compile(r"^(text|caption|label|title|textId|captionId|titleId|labelId|nameText|"
                         r"titleText|errorText|captionText|messageId|tipText|name|second|third)$")
MEMBER_ARRAY_NAME = re.compile(r"^(choices|texts|choiceTexts|captions|choiceText)\[")
ANONYMOUS_STRUCT_ARRAY = re.compile(r"\bstruct\s*\{([^{}]*)\}\s*(\w+)\s*\[[^\]]*\]\s*=\s*\{")
STRUCT_ARRAY = r"\b%s\s+(\w+)\s*\[[^\]]*\]\s*=\s*\{"


def struct_text_members(body):
    """Indexes of the int32_t members named for a text id in a struct body."""
    index, found = 0, []
    for declaration in body.split(";"):
        declaration = re.sub(r"//[^\n]*", "", declaration).strip()
        if not declaration or declaration.startswith(("static", "using", "typedef")) or "(" in declaration:
            continue
        names = [n.strip().split("=")[0].strip() for n in declaration.split(",")]
        names[0] = names[0].split()[-1].lstrip("*&") if names[0].split() else names[0]
        is_int = re.match(r"^(const\s+)?(int32_t|int)\s", declaration) is not None
        for name in names:
            if is_int and (MEMBER_NAME.match(name.lstrip("*&")) or MEMBER_ARRAY_NAME.match(name)):
                found.append(index)
            index += 1
    return found


def struct_table_ids(content, line_of):
    """(value, line) for each text id in arrays of such structs in this file."""
    out = []
    for m in STRUCT.finditer(content):
        members = struct_text_members(m.group(2))
        if not members:
            continue
        for a in re.finditer(STRUCT_ARRAY % re.escape(m.group(1)), content):
            rows = call_arguments(content[a.end() - 1:a.end() + 20000], 0)
            for row in rows:
                if not row.startswith("{"):
                    continue
                fields = call_arguments(row, 0)
                for i in members:
                    if i >= len(fields):
                        continue
                    # A member array of texts ends at -1.
                    values = re.findall(r"(?<![\w-])\d+(?![\w.])", fields[i]) \
                        if fields[i].startswith("{") else [fields[i]] if NUMBER.match(fields[i]) else []
                    for value in values:
                        if int(value) > 0:
                            out.append((int(value), line_of(a.start()),
                                        a.group(1)))
    # static const struct { int32_t id; int32_t text; ... } known[] = {...};
    for m in ANONYMOUS_STRUCT_ARRAY.finditer(content):
        members = struct_text_members(m.group(1))
        if not members:
            continue
        rows = call_arguments(content[m.end() - 1:m.end() + 20000], 0)
        for row in rows:
            fields = call_arguments(row, 0) if row.startswith("{") else []
            for i in members:
                if i < len(fields) and NUMBER.match(fields[i]) and int(fields[i]) > 0:
                    out.append((int(fields[i]), line_of(m.start()), m.group(2)))
    return out


def sources():
    for top in sorted(os.listdir(ROOT)):
        if top.startswith(".") or top.startswith("build") or top == "testing":
            continue
        folder = os.path.join(ROOT, top)
        if not os.path.isdir(folder):
            continue
        for path, dirs, files in os.walk(folder):
            dirs[:] = sorted(d for d in dirs if d != "tests" and not d.startswith("build"))
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(path, name), ROOT)


def line_finder(content):
    """A function giving the 1-based line number of an offset in content."""
    starts = [m.end() for m in re.finditer(r"\n", content)]
    return lambda offset: bisect.bisect_right(starts, offset) + 1


def used_ids():
    uses = {}
    for name in sources():
        with open(os.path.join(ROOT, name), encoding="utf-8", errors="replace") as f:
            content = f.read()
        line_of = line_finder(content)
        for m in ARRAY.finditer(content):
            if not ARRAY_NAME.search(m.group(1)) or ARRAY_NOT.search(m.group(1)):
                continue
            number = line_of(m.start())
            # Numbers compared with (n == 526 ? 8861 : 5) are not texts.
            for value in re.findall(r"(?<![\w-])(?<!==\s)(?<!!=\s)(?<!==)\d+(?![\w.])", m.group(2)):
                if int(value) > 0:
                    uses.setdefault(int(value), []).append(
                        "%s:%d: table %s" % (name, number, m.group(1)))
        for value, number, table in struct_table_ids(content, line_of):
            uses.setdefault(value, []).append("%s:%d: table %s" % (name, number, table))
        # Choice lists handed to select options by the name of an array.
        arrays = {}
        for a in ARRAY.finditer(content):
            arrays.setdefault(a.group(1), []).append((a.start(), a.group(2)))
        for m in CHOICES_CALL.finditer(content):
            args = call_arguments(content, m.end() - 1)
            # The nearest array of that name above the call.
            before = [body for at, body in arrays.get(args[3] if len(args) > 3 else "", [])
                      if at < m.start()]
            if before:
                number = line_of(m.start())
                for value in re.findall(r"(?<![\w-])\d+(?![\w.])", before[-1]):
                    if int(value) > 0:
                        uses.setdefault(int(value), []).append(
                            "%s:%d: choices %s" % (name, number, args[3]))
        for m in CALL.finditer(content):
            line_start = content.rfind("\n", 0, m.start()) + 1
            if content[line_start:m.start()].lstrip().startswith("//"):
                continue
            args = call_arguments(content, m.end() - 1)
            where = ID_ARGUMENT[m.group(1)]
            if isinstance(where, tuple) and where[0] == "list":
                # A brace list of text ids.
                arg = args[where[1]] if where[1] < len(args) else ""
                values = re.findall(r"(?<![\w-])\d+(?![\w.])", arg)
            elif isinstance(where, tuple) and where[0] == "rows":
                # A brace list of rows, the text id in one field of each.
                arg = args[where[1]] if where[1] < len(args) else ""
                rows = call_arguments(arg, 0) if arg.startswith("{") else []
                values = []
                for row in rows:
                    fields = call_arguments(row, 0) if row.startswith("{") else []
                    if where[2] < len(fields) and NUMBER.match(fields[where[2]]):
                        values.append(fields[where[2]])
            else:
                picks = where if isinstance(where, tuple) else (where,)
                values = [args[i] for i in picks if i < len(args) and NUMBER.match(args[i])]
            number = line_of(m.start())
            line = content[line_start:content.find("\n", m.start())].strip()
            for value in values:
                uses.setdefault(int(value), []).append("%s:%d: %s" % (name, number, line[:140]))
        for m in CARET.finditer(content):
            line_start = content.rfind("\n", 0, m.start()) + 1
            if content[line_start:m.start()].lstrip().startswith("//"):
                continue
            number = line_of(m.start())
            line = content[line_start:content.find("\n", m.start())].strip()
            uses.setdefault(int(m.group(1)), []).append("%s:%d: %s" % (name, number, line[:140]))
    return uses


def table_ids():
    ids = set()
    with open(os.path.join(ROOT, "app", "texts", "Texts.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("@") or not line.strip():
                continue
            ids.add(int(line.split("\t", 1)[0]))
    return ids


def main():
    uses = used_ids()
    if "--ids" in sys.argv:
        lines = "".join("%d %s\n" % (i, uses[i][0].split(":", 1)[0]) for i in sorted(uses))
        if "--out" in sys.argv:
            # Rewritten only when the list changes.
            out = sys.argv[sys.argv.index("--out") + 1]
            old = open(out, encoding="utf-8").read() if os.path.exists(out) else None
            if old != lines:
                with open(out, "w", encoding="utf-8") as f:
                    f.write(lines)
        else:
            sys.stdout.write(lines)
        return 0
    known = table_ids()
    wanted = sorted(uses) if "--all" in sys.argv else sorted(set(uses) - known)
    for text_id in wanted:
        print("%d%s" % (text_id, "" if text_id in known else "  (missing)"))
        for use in uses[text_id][:4]:
            print("    " + use)
    if "--all" not in sys.argv:
        print("%d missing of %d used" % (len(wanted), len(uses)), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
