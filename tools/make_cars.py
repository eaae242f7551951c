#!/usr/bin/env python3
"""Writes the cars: the player's car templates (content/templates/Cars/), the traffic's
(content/templates/Traffic/) and the shared car list (content/resources/CarList.json), from
tools/tables/cars.json and tools/tables/traffic.json.
"""
import contentgen
from contentgen import cars, figure


def generate(out):
    player = cars.player_cars()
    for car in player:
        out.template(cars.template_name(car), cars.car_template(car))
    for car in cars.traffic_cars():
        out.template(cars.traffic_template_name(car), cars.traffic_car_template(car))
    out.resource("CarList", "CarList", cars.car_list(player))
    # The one person model's clips and controllers: drivers, the walker and the taxi's passenger.
    figure.write_animation(out)


if __name__ == "__main__":
    contentgen.run(generate)
