"""Cars: the player's cars (tools/tables/cars.json, in the order of the shared car list) and the
traffic's (tools/tables/traffic.json), built into templates by one rule.

A car list index is what the game stores for the chosen car and what dealers sell, so new cars
are appended, never inserted.
"""
from . import tables
from .objects import box, call, comp, fill, mesh, obj, ref, template_ref

CAR_KEYS = ("name", "colour", "length", "width", "height", "mass", "engineForce", "maxSpeed", "driveType",
            "wheelRadius", "cabin", "plate")
CABIN_KEYS = ("z", "lengthShare")


def _load(table):
    rows = tables.rows(table, "cars", CAR_KEYS)
    for n, row in enumerate(rows):
        tables.check(f"tools/tables/{table}.json: cars[{n}].cabin", row["cabin"], CABIN_KEYS)
    return rows


def player_cars():
    return _load("cars")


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
    """Root components and children every car has: body, cabin, plate and four wheels."""
    length, width, height = car["length"], car["width"], car["height"]
    wy = -0.35
    radius = car["wheelRadius"]
    steering = obj("SteeringWheel", pos=[-0.35, height / 2 + 0.15, 0.3])
    children = [
        obj("Body", scale=[width, height, length], comps=[box(), mesh("Box", car["colour"], shadow=True)]),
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
    return rigidbody, vehicle, children


def car_template(car):
    """A player car: the vehicle kit's controller driven by the player, the game's car controller
    (camera distance, where the driver gets out, flames when boosting)."""
    name, length, height = car["name"], car["length"], car["height"]
    root = obj(name, tag="Player")
    rigidbody, vehicle, children = _body(car)
    # A knock that dents the car is one step down in its condition.
    vehicle["onCrash"] = [call(root, "CarController", "CarDamage")]
    flames = obj("Flames", pos=[0, height / 2 + 0.2, length / 2 - 0.6], active=False,
                 children=[obj(f"Flame{n}", pos=[(n - 1) * 0.4, 0, 0], scale=[0.4, 0.8, 0.4],
                               comps=[mesh("Sphere", "#ff6d00")]) for n in range(3)])
    player_pos = next(c for c in children if c["name"] == "PlayerPos")
    return fill(root, comps=[
        rigidbody,
        comp("VehicleController", **vehicle),
        comp("CarController", TPSDistance=6 + (length - 4), TPSHeight=2 + (height - 0.5), PlayerPos=ref(player_pos),
             FlameParticles=ref(flames)),
    ], children=children + [flames])


def traffic_car_template(car):
    """A traffic car: driven by the traffic's AI through the kit, the same physics as the
    player's car, no driver to get out."""
    root = obj(car["name"], tag="Traffic")
    rigidbody, vehicle, children = _body(car)
    vehicle["inputSource"] = "External"
    children = [c for c in children if c["name"] != "PlayerPos"]
    return fill(root, comps=[rigidbody, comp("VehicleController", **vehicle)], children=children)
