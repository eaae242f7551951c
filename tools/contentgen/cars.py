"""Cars: the player's cars (tools/tables/cars.json, in the order of the shared car list) and the
traffic's (tools/tables/traffic.json), built into templates by one rule.

A car list index is what the game stores for the chosen car and what dealers sell, so new cars
are appended, never inserted.
"""
from . import carlook, driver, tables
from . import customization as cz
from .objects import box, call, comp, fill, mesh, obj, ref, template_ref

CAR_KEYS = ("name", "colour", "length", "width", "height", "mass", "engineForce", "maxSpeed", "driveType",
            "wheelRadius", "cabin", "plate")
CABIN_KEYS = ("z", "lengthShare")


def _load(table, optional=()):
    rows = tables.rows(table, "cars", CAR_KEYS, optional)
    for n, row in enumerate(rows):
        tables.check(f"tools/tables/{table}.json: cars[{n}].cabin", row["cabin"], CABIN_KEYS)
        if "look" in row:
            where = f"tools/tables/{table}.json: cars[{n}].look"
            tables.check(where, row["look"], carlook.LOOK_KEYS)
            if row["look"]["style"] not in carlook.STYLES:
                raise tables.GenerationError(f"{where}: unknown style {row['look']['style']!r} "
                                             f"(one of {', '.join(carlook.STYLES)})")
    return rows


def player_cars():
    """The player's cars, each with its look (how it is built, its price in the garage)."""
    rows = _load("cars", optional=("look",))
    for n, row in enumerate(rows):
        if "look" not in row:
            raise tables.GenerationError(f"tools/tables/cars.json: cars[{n}]: missing key 'look'")
    return rows


def pref_key(car):
    """The car's key in the stored settings: its owned flag, and the start of its look's keys."""
    return car["name"]


def ratings(car):
    """The garage's rating bars (0..1), from how the car drives."""
    top = car["maxSpeed"] / 260
    accel = car["engineForce"] / car["mass"] / 9
    handling = 1.15 - car["mass"] / 2000 - (car["length"] - 3.8) * 0.1 + (0.05 if car["driveType"] == "RearWheels" else 0)
    clamp = lambda v: round(min(1.0, max(0.1, v)), 3)
    return {"Topspeed": clamp(top), "Acceleration": clamp(accel), "Handling": clamp(handling),
            "Nitro": clamp(car["look"]["nitro"])}


def wheels_scale(car):
    """Catalogue wheels are made for one radius; a car with other wheels scales them to its own."""
    return round(car["wheelRadius"] / cz.WHEEL_RADIUS, 4)


def traffic_cars():
    return _load("traffic")


def template_name(car):
    return f"Cars/{car['name']}"


def traffic_template_name(car):
    return f"Traffic/{car['name']}"


def car_list(cars):
    """The shared car list resource ("CarList"): the player's cars by index."""
    return {"Cars": [template_ref(template_name(c)) for c in cars]}


def wheel_places(length, width):
    """The four wheels' names and (x, z): 0.1 m in from the sides, 0.7 m in from the ends."""
    wx = width / 2 - 0.1
    wz = length / 2 - 0.7
    return (("FrontLeft", -wx, wz), ("FrontRight", wx, wz), ("RearLeft", -wx, -wz), ("RearRight", wx, -wz))


def _body(car):
    """Root components and children every car has: body, cabin, plate and four wheels.

    The car's one collider is on its root, beside the Rigidbody and the tag: a trigger learns
    what entered from the collider's own object, so the object it meets must be the one that
    says "Player" (or "Traffic")."""
    length, width, height = car["length"], car["width"], car["height"]
    wy = -0.35
    radius = car["wheelRadius"]
    steering = obj("SteeringWheel", pos=[-0.35, height / 2 + 0.15, 0.3])
    children = [
        obj("Body", scale=[width, height, length], comps=[mesh("Box", car["colour"], shadow=True)]),
        obj("Cabin", pos=[0, height / 2 + 0.3, car["cabin"]["z"]],
            scale=[width * 0.86, 0.6, length * car["cabin"]["lengthShare"]],
            comps=[mesh("Box", "#a8dadc")]),
        steering,
        obj("PlayerPos", pos=[-width / 2 - 1.2, -0.3, 0]),
        obj("Plate", pos=[0, 0, -length / 2 - 0.02],
            comps=[comp("Text3D", text=car["plate"], size=0.18, color="#111111")]),
    ]
    wheels = []
    for wname, x, z in wheel_places(length, width):
        model = obj(f"Wheel{wname}", pos=[x, wy, z], comps=[mesh("Wheel", "#222222")],
                    scale=[0.3, radius * 2, radius * 2])
        children.append(model)
        wheels.append({"name": wname, "wheelModel": ref(model), "radius": radius, "suspensionDistance": 0.2})
    rigidbody = comp("Rigidbody", mass=car["mass"], angularDrag=0.1, centerOfMass=[0, -0.3, 0])
    vehicle = {"wheels": wheels, "steeringWheel": ref(steering), "engineForce": car["engineForce"],
               "maxSpeed": car["maxSpeed"], "driveType": car["driveType"]}
    return [rigidbody, box([width, height, length])], vehicle, children


def _player_body(car):
    """As _body, with the player car's look: the body box draws nothing (the collider is on the
    root), the painted parts, glass, lamps and doors are carlook's, and each wheel's model holds
    its built-in wheel."""
    body_comps, vehicle, children = _body(car)
    body = cz.body_paint_name(car)
    places = wheel_places(car["length"], car["width"])
    looks, role = carlook.body_parts(car, places, body)
    kept = []
    wheel_nodes = {}
    for c in children:
        if c["name"] == "Body":
            c.pop("components", None)
        elif c["name"] == "Cabin":
            continue
        elif c["name"].startswith("Wheel"):
            side = c["transform"]["position"][0]
            c.pop("components", None)
            del c["transform"]["scale"]
            stock = carlook.stock_wheel(car, side)
            fill(c, children=[stock])
            wheel_nodes[c["name"][len("Wheel"):]] = (c, stock)
        elif c["name"] == "Plate":
            c["transform"]["position"] = [0, round(carlook.WHEEL_Y - car["wheelRadius"] + car["look"]["clearance"] + 0.3, 3),
                                          round(-car["length"] / 2 - 0.02, 3)]
            for comp_ in c["components"]:
                if comp_["type"] == "Text3D":
                    comp_["fields"]["size"] = 0.1
            fill(c, children=[obj("Board", pos=[0, 0, 0.012], scale=[0.62, 0.16, 0.02],
                                  comps=[mesh("Box", "#f4f4ef", floats={"_Glossiness": 0.3})])])
            role_plate = c
        elif c["name"] == "SteeringWheel":
            # On a tilted column in reach of the driver, its hand holds on the rim.
            c, role["holdLeft"], role["holdRight"] = driver.steering_column(car, c)
        kept.append(c)
    role["wheels"] = [wheel_nodes[n] for n, _, _ in places]
    role["plate"] = role_plate
    return body_comps, vehicle, kept + looks, role


def car_template(car):
    """A player car: the vehicle kit's controller driven by the player, the game's car controller
    (camera distance, where the driver gets out, flames when boosting), and its stored look
    (Modification) under the same key and palettes as its garage twin."""
    name, length, height = car["name"], car["length"], car["height"]
    root = obj(name, tag="Player")
    body, vehicle, children, role = _player_body(car)
    # A knock that dents the car is one step down in its condition.
    vehicle["onCrash"] = [call(root, "CarController", "CarDamage")]
    flames = obj("Flames", pos=[0, height / 2 + 0.2, length / 2 - 0.6], active=False,
                 children=[obj(f"Flame{n}", pos=[(n - 1) * 0.4, 0, 0], scale=[0.4, 0.8, 0.4],
                               comps=[mesh("Sphere", "#ff6d00")]) for n in range(3)])
    player_pos = next(c for c in children if c["name"] == "PlayerPos")
    # The seated driver, the zone by the driver's door where the walker is offered to get in.
    children += driver.driver(car, role["holdLeft"], role["holdRight"])
    children.append(driver.door_zone(car))
    # The driver's hands follow the wheel: at most 180 degrees each way keeps its turn readable.
    vehicle["steeringWheelAngle"] = driver.WHEEL_TURN
    # A taxi passenger rides behind the driver's neighbour, low enough to sit under the roof.
    seat = obj("PassengerSeat", pos=[round(car["width"] / 4, 3), -0.55, round(car["cabin"]["z"] - 0.35, 3)])
    children.append(seat)
    return fill(root, comps=body + [
        comp("VehicleController", **vehicle),
        comp("VehicleSound"),
        comp("CarController", TPSDistance=6 + (length - 4), TPSHeight=2 + (height - 0.5), PlayerPos=ref(player_pos),
             FlameParticles=ref(flames)),
        comp("Modification", **look_fields(car, role)),
        comp("CarTaxiCtrl", passengerSitPos=ref(seat)),
        # Off a ramp it turns to land on its wheels.
        comp("GroundAligner"),
    ], children=children + [flames])


def look_fields(car, role, inside=None):
    """The fields a car's look component shares with its garage twin: the key, the paints and
    palettes, the spoiler mount, the plate and the built-in parts. `inside` names them inside a
    copy of the car's template instead of the template itself."""
    at = (lambda o, path: ref(inside, path)) if inside else (lambda o, path: ref(o))
    fields = {
        "customization": {
            "PrefKey": pref_key(car), "bodyMat": cz.body_paint_name(car), "rimMat": cz.RIM_PAINT,
            "spoilerMat": cz.SPOILER_PAINT, "bodyColors": cz.palette_name(car), "rimColor": cz.RIM_COLORS,
            "applyWheelRedius": True, "spoilerContainer": at(role["spoilerMount"], "SpoilerMount"),
            "txtNumPlate": at(role["plate"], "Plate"),
        },
        "wheelsScale": wheels_scale(car),
        "defaultWheels": [at(stock, f"{model['name']}/Stock") for model, stock in role["wheels"]],
    }
    if "ownSpoiler" in role:
        fields["defaultSpoiler"] = at(role["ownSpoiler"], "OwnSpoiler")
    return fields


def traffic_car_template(car):
    """A traffic car: driven by the traffic's AI through the kit, the same physics as the
    player's car, no driver to get out."""
    root = obj(car["name"], tag="Traffic")
    body, vehicle, children = _body(car)
    vehicle["inputSource"] = "External"
    children = [c for c in children if c["name"] != "PlayerPos"]
    # Heard by the player only close by, and quietly (the kit's traffic volume).
    return fill(root, comps=body + [comp("VehicleController", **vehicle), comp("VehicleSound")], children=children)
