"""Documents made of one long token, for the benchmark's pathological inputs
and the linear-time test: every shape of token in the scanner that can grow
without bound, with its long part made of NUL bytes or of letters.

flex ends the text in its buffer with a NUL byte, and a NUL inside a token
used to make it go over the whole token read so far again; these shapes are
where that showed.
"""

# (name, text before the long part, text after it)
SHAPES = [
    ("comment", b"%", b"\n"),
    ("definition head", b"\\def\\x", b"{}\n"),
    ("braced definition name", b"\\newcommand{\\", b"}{}\n"),
    ("environment definition head", b"\\newenvironment{e}", b"{}{}\n"),
    ("definition body", b"\\def\\x{", b"}\n"),
    ("environment definition body", b"\\newenvironment{e}{", b"}{}\n"),
    ("\\verb text", b"\\verb|", b"|\n"),
    ("verbatim text", b"\\begin{verbatim}", b"\\end{verbatim}\n"),
    ("code listing", b"\\begin{lstlisting}", b"\\end{lstlisting}\n"),
    ("\\begin argument", b"\\begin{", b"}\n"),
    ("\\end argument", b"\\end{", b"}\n"),
    ("file name argument", b"\\input{", b"}\n"),
    ("text", b"", b"\n"),
    ("\\index argument", b"\\index{", b"}\n"),
    ("directive comment", b"% scrutex: ignore ", b"\n"),
    ("declared verbatim name", b"\\DefineVerbatimEnvironment{", b"}{Verbatim}{}\n"),
    ("short verb text", b"\\MakeShortVerb{\\|}|", b"|\n"),
    ("picture code", b"\\begin{tikzpicture}", b"\\end{tikzpicture}\n"),
]

# The two fillers of the long part: the bytes that cost too much, and the
# ordinary letters they are measured against.
NUL, LETTER = b"\0", b"x"


def document(shape, filler, size):
    """The document of the shape whose long part is size bytes of filler."""
    _, before, after = shape
    return before + filler * size + after
