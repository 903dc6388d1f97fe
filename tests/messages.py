"""The formats of every line the program prints, read from its sources.

The documentation tests use this list to make sure that each message is
documented: a new warning in the sources that the catalogue or the manual
does not show makes them fail.
"""
import pathlib
import re

LITERAL = r'"((?:[^"\\\n]|\\.)*)"'
# A warning's message is an entry of the table of messages, with its code and
# name, and is printed after the position prefix with a line end; a fatal
# message is raised through fail() or fatal(), and printed with the program
# name in front; the header before an included file and the usage text are
# formatted as they are printed.
CALLS = [
    ("warning", re.compile(r"\bMESSAGE\(\s*\w+,\s*" + LITERAL + r",\s*" + LITERAL)),
    ("fatal", re.compile(r"\b(?:fail|fatal)\(\s*" + LITERAL)),
    ("print", re.compile(r"\bprintf\(\s*" + LITERAL)),
    ("header", re.compile(r'return "(\*\* )" \+ std::string\(name\) \+ "(:\\n)"')),
    ("error", re.compile(r"\bfprintf\(\s*stderr,\s*" + LITERAL)),
]
CONVERSION = re.compile(r"%[sdi]")


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


class Message:
    def __init__(self, kind, format, source):
        self.kind, self.format, self.source = kind, format, source

    def regex(self):
        """Matches the printed message; a %s stands for the text of one line."""
        pattern, pos = "", 0
        for m in CONVERSION.finditer(self.format):
            pattern += re.escape(self.format[pos:m.start()])
            pattern += "[^\n]*" if m.group() == "%s" else r"-?\d+"
            pos = m.end()
        return re.compile(pattern + re.escape(self.format[pos:]))

    def __repr__(self):
        return repr(self.format)


def program_messages(source_dir):
    """Every format the program prints, with its kind, in source order.

    The generic format of fatal(), whose messages are listed on their own,
    is skipped.
    """
    messages = []
    root = pathlib.Path(source_dir)
    for path in sorted(root.rglob("*.cc")) + sorted(root.rglob("*.h")) + sorted(root.rglob("*.l")):
        # The language server's output is the protocol's messages, which
        # carry the checker's; it prints none of its own.
        if "lsp" in path.relative_to(root).parts:
            continue
        text = path.read_text(encoding="utf-8")
        for call_kind, call in CALLS:
            for m in call.finditer(text):
                body, kind = unescape(m.group(m.lastindex)), call_kind
                if body == "%s: %s\n":
                    continue
                if kind == "warning":
                    body = '"%s", line %d: ' + body + "\n"
                elif kind == "header":
                    body = m.group(1) + "%s" + unescape(m.group(2))
                elif kind == "fatal":
                    body = "Scrutex: " + body + "\n"
                elif kind == "print" and path.name == "main.cc":
                    kind = "usage"
                elif kind == "print":
                    kind = "warning" if body.startswith('"%s", line %') else "header"
                messages.append(Message(kind, body, path.name))
    return messages
