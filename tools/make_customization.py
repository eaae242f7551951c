#!/usr/bin/env python3
"""Writes what the garage sells and the paints it changes: the shared paints
(content/resources/Materials/), the palettes and the wheel and spoiler catalogues
(content/resources/Customization/), the wheel and spoiler templates
(content/templates/Customization/) and the pictures of cars and parts
(content/resources/Pictures/), from tools/tables/cars.json and the rows in
tools/contentgen/customization.py.
"""
import contentgen
from contentgen import cars
from contentgen import customization as cz
from contentgen.objects import obj


def generate(out):
    player = cars.player_cars()
    out.resource(cz.RIM_PAINT, "Material", cz.paint(cz.RIM_COLOURS[0][1], gloss=0.85, metallic=0.6))
    out.resource(cz.SPOILER_PAINT, "Material", cz.paint(player[0]["colour"]))
    for car in player:
        out.resource(cz.body_paint_name(car), "Material", cz.paint(car["colour"]))
        out.resource(cz.palette_name(car), "PaintCatalog", cz.body_palette(car))
        out.resource(f"Pictures/Cars/{car['name']}", "Picture",
                     cz.picture(cars.template_name(car), (320, 180), yaw=-38, pitch=14, fov=26, zoom=1.5))
    out.resource(cz.RIM_COLORS, "PaintCatalog", cz.rim_palette())

    out.template("Customization/Wheels/Stock", cz.stock_icon_template())
    out.resource("Pictures/Wheels/Stock", "Picture", cz.picture("Customization/Wheels/Stock", (88, 88), yaw=-90, pitch=0, zoom=1.25))
    for row in cz.WHEEL_ROWS:
        out.template(cz.wheel_template_name(row), cz.wheel_template(row))
        out.resource(f"Pictures/Wheels/{row['name']}", "Picture",
                     cz.picture(cz.wheel_template_name(row), (88, 88), yaw=-90, pitch=0, zoom=1.25))
    out.resource(cz.WHEELS, "WheelCatalog", cz.wheel_catalog())

    out.template("Customization/Spoilers/None", obj("Spoiler_None"))
    out.resource("Pictures/Spoilers/None", "Picture", cz.picture("Customization/Spoilers/None", (128, 72), 150, 20))
    for row in cz.SPOILER_ROWS:
        out.template(cz.spoiler_template_name(row), cz.spoiler_template(row))
        out.resource(f"Pictures/Spoilers/{row['name']}", "Picture",
                     cz.picture(cz.spoiler_template_name(row), (128, 72), yaw=-150, pitch=25, zoom=1.7))
    out.resource(cz.SPOILERS, "SpoilerCatalog", cz.spoiler_catalog())


if __name__ == "__main__":
    contentgen.run(generate)
