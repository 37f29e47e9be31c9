#!/usr/bin/env python3
"""The pictures the page decodes before the game starts (tools/web/finish_site.py,
first_pictures): what the first scene's objects name and what the prefabs it places active
name, not what sits under a placement that starts inactive; scene files read with their
comments, trailing commas and strings holding "//"; a file that is not data is refused by name.

    first_pictures_test.py TOOLS_WEB_DIR CONTENT_DIR
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
import finish_site  # noqa: E402

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {sorted(got)}, want {sorted(want)}")


def write(root, name, text):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


with tempfile.TemporaryDirectory() as root:
    write(root, "scenes/build.json", '// the order\n{"scenes": ["Start", "Other"]}\n')
    write(root, "scenes/Start.scene", """// a comment with "quotes" in it
{
  "include": ["prefabs/parts.prefab"],
  "objects": [
    {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "art/back.svg"}]},  // after code
    {"name": "Panel", "active": false, "children": [
      {"name": "Button", "components": [{"type": "Image", "sprite": "art/panel_button.svg", "Url": "https://example.org//x"}]},
    ]},
    {"prefab": "Shelf"},
    {"prefab": "Shelf"},
    {"prefab": "Trophy", "active": false, "children": [{"name": "Extra", "components": [{"sprite": "art/under_trophy.svg"}]}]},
  ],
}
""")
    write(root, "scenes/Other.scene", '{"objects": [{"components": [{"sprite": "art/other.svg"}]}]}\n')
    write(root, "prefabs/parts.prefab", """{
  "prefabs": {
    "Shelf": {"name": "Shelf", "children": [
      {"components": [{"sprite": "art/shelf.svg"}]},
      {"prefab": "Trophy", "active": false},
    ]},
    "Trophy": {"name": "Trophy", "components": [{"sprite": "art/trophy.svg"}]},
  },
}
""")
    check("the fixture's first pictures", finish_site.first_pictures(root),
          {"/content/art/back.svg", "/content/art/panel_button.svg", "/content/art/shelf.svg"})

    write(root, "prefabs/broken.prefab", '{"prefabs": {"Oops": [}\n')
    run = subprocess.run([sys.executable, "-c", f"import sys; sys.path.insert(0, {sys.argv[1]!r}); import finish_site; finish_site.first_pictures({root!r})"],
                         capture_output=True, text=True)
    if run.returncode == 0 or "broken.prefab" not in run.stderr:
        failures.append(f"a prefab file that is not data was not refused by name: {run.returncode} {run.stderr!r}")

# The game's own content: the first scene's pictures are files it ships, and among them the menu's.
content = sys.argv[2]
shipped = finish_site.first_pictures(content)
missing = [p for p in shipped if not os.path.isfile(os.path.join(content, p[len("/content/"):]))]
if missing:
    failures.append(f"first pictures that are not in the content: {missing}")
if "/content/art/menu_background.svg" not in shipped:
    failures.append("the menu's backdrop is not among the first scene's pictures")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"first pictures: {len(shipped)} for the shipped first scene")
