#!/usr/bin/env python3
"""The layering check over small made-up trees: each case is the files of a src/ and the
edges known to be still cut, and whether the check passes."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_edges.py")

CASES = [
    # name, {file: text}, known edges, the line the check fails with (None: it passes)
    ("downward edges pass",
     {"platform/video/a.h": '#include "platform/core/b.h"', "platform/core/b.h": "",
      "game/g.cpp": '#include "platform/video/a.h"'}, "", None),
    ("core includes video",
     {"platform/core/b.h": '#include "platform/video/a.h"', "platform/video/a.h": ""}, "",
     "NEW: platform/core -> platform/video (the core includes platform/video)"),
    ("core includes scene, found beside the file",
     {"platform/core/b.h": '#include "../scene/s.h"', "platform/scene/s.h": ""}, "",
     "NEW: platform/core -> platform/scene (the core includes platform/scene)"),
    ("engine includes a game folder",
     {"platform/store/s.cpp": '#include "looks/look.h"', "looks/look.h": ""}, "",
     "NEW: platform/store -> looks (the engine includes a game folder)"),
    ("loop of three game folders",
     {"dressup/d.h": '#include "looks/l.h"', "looks/l.h": '#include "unlock/u.h"',
      "unlock/u.h": '  #  include "dressup/d.h"'}, "",
     "NEW: unlock -> dressup (on a loop: dressup reaches back to unlock)"),
    ("a known offending edge passes",
     {"platform/core/b.h": '#include "platform/video/a.h"', "platform/video/a.h": ""},
     "platform/core -> platform/video\n", None),
    ("a listed edge that is gone fails, so the list shrinks",
     {"platform/core/b.h": ""}, "platform/core -> platform/video\n",
     "CUT: platform/core -> platform/video no longer offends"),
    ("system headers, missing headers and includes within a folder are no edges",
     {"platform/core/b.h": '#include <SDL.h>\n#include "nowhere/x.h"\n#include "c.h"\n#include "platform/core/c.h"',
      "platform/core/c.h": ""}, "", None),
]


class IncludeEdges(unittest.TestCase):
    def test_cases(self):
        for name, files, known, failure in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for rel, text in files.items():
                    path = os.path.join(root, "src", rel)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as out:
                        out.write(text + "\n")
                known_path = os.path.join(root, "known")
                with open(known_path, "w", encoding="utf-8") as out:
                    out.write("# edges still to cut\n" + known)
                run = subprocess.run([sys.executable, CHECK, "--src", os.path.join(root, "src"),
                                      "--known", known_path], capture_output=True, text=True)
                expected = 0 if failure is None else 1
                self.assertEqual(run.returncode, expected, run.stdout + run.stderr)
                if failure:
                    self.assertIn(failure, run.stdout)


if __name__ == "__main__":
    unittest.main()
