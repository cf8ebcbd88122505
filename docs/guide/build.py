# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the guide's HTML from its Markdown with Python-Markdown.

Usage: build.py SOURCE.md SHOTS_DIR OUTDIR

OUTDIR gets index.html and images/ with the pictures the page shows, copied
from SHOTS_DIR (the screenshot run's output). A picture the page shows that
the run did not take stops the build."""
import os
import re
import shutil
import sys

import markdown

STYLE = """
body { font-family: "Liberation Sans", "DejaVu Sans", Arial, sans-serif; font-size: 16px;
       line-height: 1.5; color: #1a1a1a; max-width: 60em; margin: 0 auto; padding: 1em 2em 4em; }
h1 { font-size: 1.8em; border-bottom: 2px solid #b00; padding-bottom: .2em; }
h2 { font-size: 1.4em; margin-top: 2em; border-bottom: 1px solid #ccc; padding-bottom: .1em; }
h3 { font-size: 1.15em; margin-top: 1.5em; }
code, pre { font-family: "Liberation Mono", "DejaVu Sans Mono", monospace; font-size: .95em;
            background: #f4f4f4; }
pre { padding: .6em 1em; overflow-x: auto; border-left: 3px solid #ccc; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: .3em .6em; vertical-align: top; text-align: left; }
th { background: #eee; }
img { max-width: 100%; height: auto; border: 1px solid #ccc; margin: .5em 0; }
p.picture { text-align: center; }
.toc { background: #f7f7f7; border: 1px solid #ddd; padding: .5em 1.5em; margin: 1em 0; }
.toc ul { margin: .2em 0; padding-left: 1.5em; }
@media print { body { max-width: none; } a { color: inherit; text-decoration: none; } }
"""

PAGE = """<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>{style}</style>
</head>
<body>
{body}
</body>
</html>
"""


def main():
    source, shots, outdir = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    converter = markdown.Markdown(
        extensions=["toc", "tables", "fenced_code", "attr_list"],
        extension_configs={"toc": {"toc_depth": "2-3", "title": "Содержание"}},
        output_format="html")
    body = converter.convert(text)
    # A picture stands in a paragraph of its own: centred.
    body = re.sub(r"<p>(<img [^>]*>)</p>", r'<p class="picture">\1</p>', body)
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body).group(1)

    pictures = re.findall(r'<img [^>]*src="([^"]+)"', body)
    images = os.path.join(outdir, "images")
    if os.path.isdir(images):
        shutil.rmtree(images)
    os.makedirs(images)
    for picture in pictures:
        if not picture.startswith("images/") or "/" in picture[len("images/"):]:
            sys.exit("build.py: the guide shows %s; its pictures are images/NAME.png" % picture)
        name = picture[len("images/"):]
        taken = os.path.join(shots, name)
        if not os.path.isfile(taken):
            sys.exit("build.py: the guide shows %s, which the screenshot run did not take" % name)
        shutil.copyfile(taken, os.path.join(images, name))

    page = PAGE.format(title=re.sub(r"<[^>]+>", "", title),
                       style=STYLE, body=body)
    with open(os.path.join(outdir, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
