#!/usr/bin/env python3
"""Reads an .xlsx (openpyxl) or .ods (odfpy) spreadsheet and prints what the
tests compare, in one shape for both: cells with type, value and format;
merges; column widths and hidden columns; row heights; the look of each
cell; links; pictures; page setup; title."""
import json
import sys


def xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    out = {"title": book.properties.title, "sheet": sheet.title, "cells": {}, "merges": sorted(str(r) for r in sheet.merged_cells.ranges),
           "columns": {}, "rows": {}, "links": {}, "pictures": []}
    for row in sheet.iter_rows():
        for cell in row:
            entry = {}
            if cell.value is not None:
                kind = {"s": "text", "n": "number", "d": "date"}[cell.data_type]
                value = cell.value.isoformat() if kind == "date" else cell.value
                entry.update(type=kind, value=value, format=cell.number_format)
            if cell.has_style:
                f = cell.font
                entry["font"] = {"name": f.name, "size": f.sz, "bold": bool(f.b), "italic": bool(f.i),
                                 "underline": f.u == "single", "strike": bool(f.strike),
                                 "color": f.color.rgb[-6:] if f.color is not None and isinstance(f.color.rgb, str) else None}
                if cell.fill.fill_type == "solid":
                    entry["background"] = cell.fill.fgColor.rgb[-6:]
                if cell.border.left.style:
                    entry["border"] = cell.border.left.color.rgb[-6:]
                a = cell.alignment
                entry["align"] = [{"left": 1, "center": 2, "right": 3}.get(a.horizontal, 0),
                                  {"top": 1, "center": 2, "bottom": 3, None: 3}[a.vertical]]  # bottom is the default
                entry["wrap"] = bool(a.wrap_text)
            if cell.hyperlink is not None:
                out["links"][cell.coordinate] = {"address": cell.hyperlink.target, "tip": cell.hyperlink.tooltip}
            if entry:
                out["cells"][cell.coordinate] = entry
    for letter, dim in sheet.column_dimensions.items():
        if dim.customWidth or dim.hidden:
            out["columns"][letter] = {"width": dim.width, "hidden": bool(dim.hidden)}
    for number, dim in sheet.row_dimensions.items():
        if dim.ht is not None:
            out["rows"][str(number)] = dim.ht
    for image in sheet._images:
        anchor = image.anchor._from
        out["pictures"].append({"cell": f"{get_column_letter(anchor.col + 1)}{anchor.row + 1}",
                                "width": image.width, "height": image.height})
    m = sheet.page_margins
    out["page"] = {"landscape": sheet.page_setup.orientation == "landscape", "paper": sheet.page_setup.paperSize,
                   "margins": [round(v * 25.4, 2) for v in (m.left, m.top, m.right, m.bottom)]}
    return out


def ods(path):
    from odf.opendocument import load
    from odf import table, text, style, number, draw, dc
    doc = load(path)

    def attr(element, name):
        try:
            value = element.getAttribute(name)
        except ValueError:  # an attribute the element cannot have
            return None
        return value if value not in (None, "") else None

    def mm(length):
        return round(float(length[:-2]) * {"mm": 1, "cm": 10, "in": 25.4, "pt": 25.4 / 72}[length[-2:]], 2) if length else None

    def letters(n):
        s = ""
        while n:
            n, r = divmod(n - 1, 26)
            s = chr(65 + r) + s
        return s

    formats = {}
    for kind in (number.DateStyle, number.NumberStyle):
        for ds in doc.automaticstyles.getElementsByType(kind):
            code = ""
            for part in ds.childNodes:
                tag = part.qname[1]
                long_ = attr(part, "style") == "long"
                if tag == "text":
                    code += str(part)
                elif tag == "number":
                    code += "0" * max(1, int(attr(part, "minintegerdigits") or 1))
                    if int(attr(part, "decimalplaces") or 0):
                        code += "." + "0" * int(attr(part, "decimalplaces"))
                else:
                    letter = {"day": "d", "month": "m", "year": "y", "hours": "h", "minutes": "m", "seconds": "s"}[tag]
                    code += letter * (4 if tag == "year" and long_ else 2 if long_ else 1 if tag != "year" else 2)
            formats[attr(ds, "name")] = code
    styles = {}
    for st in doc.automaticstyles.getElementsByType(style.Style):
        props = {}
        for child in st.childNodes:
            for key, value in child.attributes.items():
                props[key[1]] = value
        styles[attr(st, "name")] = (props, formats.get(attr(st, "datastylename")))

    sheet = doc.spreadsheet.getElementsByType(table.Table)[0]
    out = {"title": str(doc.meta.getElementsByType(dc.Title)[0]), "sheet": attr(sheet, "name"), "cells": {}, "merges": [],
           "columns": {}, "rows": {}, "links": {}, "pictures": []}
    column = 0
    for col in sheet.getElementsByType(table.TableColumn):
        for _ in range(int(attr(col, "numbercolumnsrepeated") or 1)):
            column += 1
            props = styles.get(attr(col, "stylename"), ({}, None))[0]
            if props.get("column-width") or attr(col, "visibility") == "collapse":
                out["columns"][letters(column)] = {"width": mm(props.get("column-width")),
                                                   "hidden": attr(col, "visibility") == "collapse"}
    row_number = 0
    for row in sheet.getElementsByType(table.TableRow):
        row_number += 1
        props = styles.get(attr(row, "stylename"), ({}, None))[0]
        if props.get("row-height"):
            out["rows"][str(row_number)] = mm(props["row-height"])
        column = 0
        for cell in row.childNodes:
            for _ in range(int(attr(cell, "numbercolumnsrepeated") or 1)):
                column += 1
                name = f"{letters(column)}{row_number}"
                entry = {}
                kind = attr(cell, "valuetype")
                props, code = styles.get(attr(cell, "stylename"), ({}, None))
                if kind:
                    paragraphs = cell.getElementsByType(text.P)
                    value = {"string": lambda: "\n".join(teletype(p) for p in paragraphs),
                             "float": lambda: float(attr(cell, "value")),
                             "date": lambda: attr(cell, "datevalue")}[kind]()
                    entry.update(type={"string": "text", "float": "number", "date": "date"}[kind], value=value,
                                 format=code or "General")
                if attr(cell, "stylename"):
                    entry["font"] = {"name": props.get("font-family"),
                                     "size": float(props["font-size"][:-2]) if props.get("font-size") else None,
                                     "bold": props.get("font-weight") == "bold",
                                     "italic": props.get("font-style") == "italic",
                                     "underline": props.get("text-underline-style") == "solid",
                                     "strike": props.get("text-line-through-style") == "solid",
                                     "color": props.get("color", "#000000")[1:].upper()}
                    if props.get("background-color"):
                        entry["background"] = props["background-color"][1:].upper()
                    if props.get("border"):
                        entry["border"] = props["border"].split()[-1][1:].upper()
                        entry["border_width"] = mm(props["border"].split()[0])
                    entry["align"] = [{"start": 1, "center": 2, "end": 3}.get(props.get("text-align"), 0),
                                      {"top": 1, "middle": 2, "bottom": 3}.get(props.get("vertical-align"), 0)]
                    entry["wrap"] = props.get("wrap-option") == "wrap"
                if attr(cell, "numbercolumnsspanned"):
                    last = f"{letters(column + int(attr(cell, 'numbercolumnsspanned')) - 1)}" \
                           f"{row_number + int(attr(cell, 'numberrowsspanned')) - 1}"
                    out["merges"].append(f"{name}:{last}")
                for link in cell.getElementsByType(text.A):
                    out["links"][name] = {"address": attr(link, "href"), "tip": attr(link, "title")}
                for frame in cell.getElementsByType(draw.Frame):
                    out["pictures"].append({"cell": name, "width": mm(attr(frame, "width")),
                                            "height": mm(attr(frame, "height"))})
                if entry:
                    out["cells"][name] = entry
    out["merges"].sort()
    layout = doc.automaticstyles.getElementsByType(style.PageLayout) or doc.styles.getElementsByType(style.PageLayout)
    props = dict((k[1], v) for k, v in layout[0].getElementsByType(style.PageLayoutProperties)[0].attributes.items())
    out["page"] = {"landscape": props.get("print-orientation") == "landscape",
                   "paper": [mm(props.get("page-width")), mm(props.get("page-height"))],
                   "margins": [mm(props.get("margin-" + side)) for side in ("left", "top", "right", "bottom")]}
    out["header"] = bool(doc.masterstyles.getElementsByType(style.Header))
    return out


def teletype(paragraph):
    from odf import teletype as tt
    return tt.extractText(paragraph)


path = sys.argv[1]
print(json.dumps(xlsx(path) if path.endswith(".xlsx") else ods(path), default=str))
