#!/usr/bin/env python3
"""Runs the language server for an editor and writes how it ended (its exit
status, or minus the signal that ended it) to the file $EXITED.

Editors end the process they started by killing its whole process group
(Emacs 28's jsonrpc does so right after it sends exit, and marks the process
killed whatever it did), which hides how the server itself ended. So the
server runs in a session of its own, watched by a process that is not the
editor's child: it ends by itself, as it would for the editor, and its
status is seen.
"""
import os
import subprocess
import sys

watcher = os.fork()
if watcher == 0:
    os.setsid()
    status = subprocess.run([os.environ["SCRUTEX_LSP_PROGRAM"]] + sys.argv[1:]).returncode
    with open(os.environ["EXITED"] + ".part", "w") as f:
        f.write(str(status))
    os.replace(os.environ["EXITED"] + ".part", os.environ["EXITED"])  # whole or not at all
    os._exit(0)
os.waitpid(watcher, 0)
