#!/usr/bin/env python3
"""Checks the start conditions of every rule line of the scanner.

Usage: start_conditions_test.py SCANNER.l

The rule lines of the scanner are read in order and matched, one after the
other, with the table RULES below (written like the scanner's own rule lines,
without the actions). Every rule line must carry exactly the start conditions
of its table entry, and every entry must be there, in this order, since the
order is the priority. A rule line without a start-condition prefix is active
in INITIAL alone, as every other condition is exclusive.

Rule lines that the table does not hold are listed in EXTRA_RULES, each with
the conditions it must have; they may stand anywhere. Any other rule line fails
the test: add it to one of the two tables, on purpose.
"""
import sys

RULES = r"""
# Escapes, comments, line ends
<INITIAL,DEF_BODY,NEWENV_BODY>\\\\
<INITIAL,DEF_BODY,NEWENV_BODY>\\%
<INITIAL,AFTER_ITCORR,NEED_ITCORR>%.*(\n{BLANK}*)?
<DEF_BODY,NEWENV_BODY>%.*(\n{BLANK}*)?
<INITIAL,DEF_BODY,NEWENV_BODY,AFTER_ITCORR,NEED_ITCORR>{EOL}
<INITIAL,DEF_BODY,NEWENV_BODY>\\\{
<INITIAL,DEF_BODY,NEWENV_BODY>\\\}
<INITIAL>\\\$
# Braces; a closing brace right after an italic correction keeps the wait
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\{({EOL}|{BLANK}+({EOL}|%)?)
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\{|\\bgroup
<INITIAL,NEED_ITCORR>\}|\\egroup
<AFTER_ITCORR>\}|\\egroup
# A brace group of a dollar sign or two, a token list wherever a brace is read
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\{\$\$?\}
# Italic corrections and font switches
<NEED_ITCORR>({UPPER}|{LOWER}|[0-9:;!()])*[:;]
<NEED_ITCORR>({UPPER}|{LOWER}|[0-9:;!()])+
<AFTER_ITCORR>({UPPER}|{LOWER}|[0-9:;!?()'`])*[:;]
<AFTER_ITCORR>({UPPER}|{LOWER}|[0-9:;!?()'`])+
<INITIAL>{WS}({UPPER}|{LOWER}|[0-9:;!?()'`,.])+{WS}*"\\/"
<NEED_ITCORR>"\\/"
<INITIAL>"\\/"
<AFTER_ITCORR>"\\/"
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\\(it|sl)[^A-Za-z]
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\\tt(family)?[^A-Za-z]
<INITIAL,NEED_ITCORR>\\normalshape[^A-Za-z]
<AFTER_ITCORR>\\normalshape[^A-Za-z]
<INITIAL,NEED_ITCORR>\\em[^A-Za-z]
<AFTER_ITCORR>\\em[^A-Za-z]
<AFTER_ITCORR>[,.]
<AFTER_ITCORR,NEED_ITCORR>[ \t~]
<AFTER_ITCORR,NEED_ITCORR>.
# Skipped definitions
<INITIAL>\\[egx]?def{BLANK}*\\[A-Za-z]+{BLANK}*\{\\(it|itshape|sl|slshape|em){BLANK}*\}
<INITIAL>\\(re)?newcommand\*?{BLANK}*(\{\\[A-Za-z]+\}|\\[A-Za-z]+){BLANK}*\{\\(it|itshape|sl|slshape|em){BLANK}*\}
<INITIAL>\\let{BLANK}*\\[A-Za-z]+{BLANK}*=?{BLANK}*\\(it|itshape|sl|slshape|em)[^A-Za-z]
<INITIAL>\\let{BLANK}*\\[A-Za-z]+
<INITIAL>\\([egx]?(def|newcommand)|renewcommand|providecommand)[^A-Za-z{][^{]*
<INITIAL>\\(newcommand|renewcommand|providecommand)\*?\{\\[^{}]*\}[^{]*
<DEF_BODY>\{
<DEF_BODY>\}
<DEF_BODY>.
<INITIAL>\\(re)?newenvironment\{[A-Za-z0-9@*]+\}[^{]*
<NEWENV_BODY>\\VerbatimEnvironment[^A-Za-z]
<NEWENV_BODY>\{
<NEWENV_BODY>\}
<NEWENV_BODY>.
# Math, and the byte after display math
<INITIAL>\\\(
<INITIAL>\\\)
<INITIAL>\\\[
<INITIAL>\\\]
<POST_DISPLAY>[!.?]
<POST_DISPLAY>.
<POST_DISPLAY>{EOL}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>[!.?](\$|\\\))
<INITIAL>\$
<INITIAL>\$\$
# \begingroup, environments, verbatim text (with tabs reported) and code
# listings
<INITIAL>\\begingroup[^A-Za-z]
<INITIAL>\\endgroup[^A-Za-z]
# Commands whose brace group is text, typewriter text, picture code, an
# alignment body or a branch taken when a file is there
<INITIAL>\\texttt{BLANK}*\{
<INITIAL>\\(text[A-Za-z]*|emph|mbox|hbox|fbox|intertext|shortintertext){BLANK}*\{
<INITIAL>\\tikz{BLANK}*(\[([^\]\n{}]|\{[^{}\n]*\})*\]{BLANK}*)?\{
<INITIAL>\\[hv]align({SKIP}|{SEP}(to|spread){SKIP}{DIMEN}{SKIP})\{
<INITIAL>\\IfFileExists{SKIP}\{[^{}\r\n]*\}{SKIP}\{
<INITIAL>\\(tikzset|pgfkeys|pgfset){BLANK}*\{
<INITIAL>\\foreach{BLANK}*\\[A-Za-z]+(\/\\[A-Za-z]+)*{BLANK}+in{BLANK}*\{
<INITIAL>\\begin{BLANK}*\{
<INITIAL>\\begin{BLANK}*{EOL}
<BEGIN_ARG>[^\n}]+
<BEGIN_ARG>[^\n}]+\r/\n
<VERBATIM_BODY,LISTING_BODY>\\end{BLANK}*\{[A-Za-z0-9@*]+\}
<VERBATIM_BODY>\t
<VERBATIM_BODY,LISTING_BODY>.
<VERBATIM_BODY,LISTING_BODY>\n
<INITIAL>\\verb(\*[^\n]|[^A-Za-z*\n])
<INITIAL>\\verb\*?\r\n
<VERB_BODY>.
<VERB_BODY>{EOL}
# Inline code, and the brace argument of a command a skip directive names
<INITIAL>\\lstinline({BLANK}*{KEYS})?{BLANK}*[^A-Za-z \t\r\n]
<INITIAL>\\mintinline({BLANK}*{KEYS})?{BLANK}*\{[^{}\n]*\}{BLANK}*[^ \t\r\n]
<SKIPPED_HEAD>{BLANK}*({KEYS}{BLANK}*)?\{
<SKIPPED_HEAD>.|\n
<CODE_ARGUMENT>\\[\\{}]
<CODE_ARGUMENT>\{
<CODE_ARGUMENT>\}
<CODE_ARGUMENT>{EOL}
<CODE_ARGUMENT>.
<INITIAL>\\end{BLANK}*\{
<INITIAL>\\end{BLANK}*{EOL}
<END_ARG>[^\n}]+
<END_ARG>[^\n}]+\r/\n
# Abbreviations and sentence ends
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}({LETTER}\.)*{LETTER}*{LOWER}\.{WS}+{LOWER}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>({LOWER}\.)*{LETTER}*{LOWER}\.{WS}+{LOWER}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}{UPPER}{UPPER}+[!.?]({BLANK}+|{BLANK}*{EOL}{BLANK}*){UPPER}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{UPPER}{UPPER}+[!.?]({BLANK}+|{BLANK}*{EOL}{BLANK}*){UPPER}
# Double spaces, dots, white space before \ref, \cite and \footnote
<INITIAL,AFTER_ITCORR,NEED_ITCORR>({WS}|~|\\space)(~|\\space)|(~|\\space){WS}
<INITIAL>\\[,;:&]
<INITIAL>(&|\\\\){WS}+(~|\\space)
<INITIAL,AFTER_ITCORR,NEED_ITCORR>(~|\\space){WS}+(&|\\\\)
<INITIAL>{OP}{GAP}\\ldots{GAP}{OP}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{LISTCOMMA}{GAP}\\cdots{GAP}{LISTCOMMA}
<INITIAL>{OP}{GAP}\.+{GAP}{OP}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{LISTCOMMA}{GAP}\.+{GAP}{LISTCOMMA}
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\.\.\.
<INITIAL>([,;:&]|\\\\){WS}+\\(ref|cite)[^A-Za-z]
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}\\(ref|cite)[^A-Za-z]
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}\\footnote[^A-Za-z]
# Low-level commands (first a category given to a character), delimiters, font
# arguments, @ names, quotes, marks
<INITIAL>\\catcode{BLANK}*`(\\[^\r\n]|[^\\%\r\n]){BLANK}*=?{BLANK}*[0-9]+
<INITIAL>\\(cr|crcr)[^A-Za-z]
<INITIAL>\\(above|advance|catcode|chardef|closein|closeout|copy|count|countdef|csname|delcode|dimen|dimendef|divide|expandafter|font|hskip|openout|vskip)[^A-Za-z]
<INITIAL>\\left{WS}*(.|\\.)
<INITIAL>\\right{WS}*(.|\\.)
<INITIAL,AFTER_ITCORR,NEED_ITCORR>([^{]|\r\n)\\{FONT}{BLANK}*\{
<INITIAL>``+\\{FONT}{BLANK}*\{
<INITIAL>\\makeat(letter|other)[^A-Za-z]
<INITIAL>\\makeat(letter|other)
<INITIAL>\\(non)?frenchspacing[^A-Za-z]
<INITIAL>\\(non)?frenchspacing
<INITIAL>\\(@[@A-Za-z]|[A-Za-z]+@)[@A-Za-z]*
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}'+{LETTER}+
# Character codes: a backquote after a control word, an escaped character
# after a backquote, and a doubled backquote that opens a quotation
<INITIAL>\\(char|lccode|uccode|sfcode|mathcode|a)`
<INITIAL>\\[.!?]`
<INITIAL>`\\[^A-Za-z\r\n]
<INITIAL>``+
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{LETTER}+{QUOTEMARK}{0,3}`
<INITIAL,NEED_ITCORR>{QUOTEMARK}{1,3}`
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}+[!.?]
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}+\.\.\.
# Included files
<INITIAL>\\(in(put|clude)|subfile)[\t {]
<FILE_ARG>[^\n}]+
<FILE_ARG>[^\n}]+\r/\n
# Declarations: verbatim environments, short verbs, the class line; the
# preamble of an included document and what follows its \end{document}
<INITIAL>\\(DefineVerbatimEnvironment|lstnewenvironment){BLANK}*\{[A-Za-z0-9@*]+\}
<INITIAL>\\(newtcblisting|DeclareTCBListing){BLANK}*({KEYS}{BLANK}*)?\{[A-Za-z0-9@*]+\}
<INITIAL>\\newminted{BLANK}*\{[A-Za-z0-9@*]+\}
<INITIAL>\\newminted{BLANK}*\[[A-Za-z0-9@*]+\]{BLANK}*\{[A-Za-z0-9@*]+\}
<INITIAL>\\(MakeShortVerb({BLANK}*\*)?|DefineShortVerb({BLANK}*{KEYS})?){BLANK}*\{\\[^\r\n]\}
<INITIAL>\\(DeleteShortVerb|UndefineShortVerb){BLANK}*\{\\[^\r\n]\}
<INITIAL>\\(index|glossary){BLANK}*\{([^{}]|\{[^{}]*\})*\}
<INITIAL>\\documentclass[^A-Za-z]
<INITIAL>\\documentclass{BLANK}*(\[[^]{}]*\]{BLANK}*)?\{ltxdoc\}
<INCLUDED_PREAMBLE>\\begin{BLANK}*\{document\}
<INCLUDED_PREAMBLE>\\.|%.*|.
<INCLUDED_PREAMBLE,FILE_TAIL>\n
<FILE_TAIL>[^\n]+
# Control words: those read by their start, the rest as text but the
# document's own switches and skipped commands; every other byte of ordinary text
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\\bgroup[A-Za-z]+
<INITIAL,NEED_ITCORR>\\egroup[A-Za-z]+
<AFTER_ITCORR>\\egroup[A-Za-z]+
<INITIAL>\\(left|right)[A-Za-z]+
<INITIAL,AFTER_ITCORR,NEED_ITCORR>\\[A-Za-z]+
<INITIAL>.
"""

EXTRA_RULES = r"""
# A brace or line end at the start of an environment or file name is dropped
# (the line end counted) instead of being echoed to the output.
<BEGIN_ARG,END_ARG,FILE_ARG>{EOL}
<BEGIN_ARG,END_ARG,FILE_ARG>\}
# A run of white space is taken whole but for its last byte, so that a long
# run is not looked over again from each of its bytes.
<INITIAL,AFTER_ITCORR,NEED_ITCORR>{WS}{WS}+
# Fast paths: ordinary text taken more than a byte at a time where only the
# catch-all could match inside it (the scanner's comment gives the argument).
<CODE_ARGUMENT>[^\\{}\r\n]+
<INITIAL>{LETTER}+/[^A-Za-z\xc5\xc6\xd8\xe5\xe6\xf8.!?`,;)\\]
<DEF_BODY>([^\\%\r\n{}]|\\[^\\%\r\n{}])+
<NEWENV_BODY>([^\\%\r\n{}]|\\[^\\%\r\n{}V])+
<INCLUDED_PREAMBLE>[^\\%\n]+
<INITIAL>{WS}{LETTER}+/[^A-Za-z\xc5\xc6\xd8\xe5\xe6\xf80-9:;!?()'`,.\\ \t\r\n]
<INITIAL>{WS}{LETTER}+/[ \t\n][^ \t\r\n\\]
<INITIAL>{LETTER}{LETTER}+[.!?,;)\\]
<INITIAL>{LETTER}*{LOWER}/{LETTER}
<INITIAL>{UPPER}+/{UPPER}
<INITIAL>({LOWER}\.)+/{LOWER}\.
<VERBATIM_BODY,LISTING_BODY>[^\\\t\n]+
"""


def pattern_end(line, start):
    """The index where the flex pattern starting at `start` ends: the first
    blank or tab outside a character class and outside double quotes."""
    i, in_class, in_quotes = start, False, False
    while i < len(line):
        c = line[i]
        if c == "\\":
            i += 2
            continue
        if in_class:
            in_class = c != "]"
        elif in_quotes:
            in_quotes = c != '"'
        elif c == "[":
            in_class = True
            if line.startswith("^", i + 1):
                i += 1
            if line.startswith("]", i + 1):  # a ']' first in a class is literal
                i += 1
        elif c == '"':
            in_quotes = True
        elif c in " \t":
            break
        i += 1
    return i


def split_rule(line):
    """(pattern, sorted start conditions) of one rule line."""
    conditions, start = ["INITIAL"], 0
    if line.startswith("<"):
        close = line.index(">")
        conditions, start = line[1:close].split(","), close + 1
    return line[start:pattern_end(line, start)], tuple(sorted(conditions))


def table(text):
    return [split_rule(line) for line in text.splitlines()
            if line and not line.startswith("#")]


def scanner_rules(path):
    """The rule lines of the scanner's rules section, in order, and whether
    the end-of-file action is there."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    marks = [n for n, line in enumerate(lines) if line == "%%"]
    rules, has_eof, in_code = [], False, False
    for line in lines[marks[0] + 1:marks[1]]:
        if line.startswith("%{"):
            in_code = True
        elif line.startswith("%}"):
            in_code = False
        elif in_code or not line or line[0] in " \t}":
            continue  # code, indented comments, action continuations
        elif line.startswith("<<EOF>>"):
            has_eof = True
        else:
            rules.append(split_rule(line))
    return rules, has_eof


def check(path):
    expected, extras = table(RULES), set(table(EXTRA_RULES))
    rules, has_eof = scanner_rules(path)
    faults, next_rule = [], 0
    for pattern, conditions in rules:
        wanted = expected[next_rule] if next_rule < len(expected) else None
        if (pattern, conditions) == wanted:
            next_rule += 1
        elif (pattern, conditions) in extras:
            continue
        elif wanted and pattern == wanted[0]:
            faults.append(f"{pattern}: active in {','.join(conditions)}, "
                          f"wanted {','.join(wanted[1])}")
            next_rule += 1
        elif (pattern, conditions) in expected[next_rule:]:
            found = expected.index((pattern, conditions), next_rule)
            for skipped, skipped_conditions in expected[next_rule:found]:
                faults.append(f"{skipped} <{','.join(skipped_conditions)}>: "
                              "missing before " + pattern)
            next_rule = found + 1
        else:
            faults.append(f"{pattern} <{','.join(conditions)}>: not in the "
                          "table here (misplaced, or a new rule line to list)")
    for pattern, conditions in expected[next_rule:]:
        faults.append(f"{pattern} <{','.join(conditions)}>: missing")
    if not has_eof:
        faults.append("<<EOF>>: no end-of-file action")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: start_conditions_test.py SCANNER.l")
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults in the start conditions of the rule lines")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
