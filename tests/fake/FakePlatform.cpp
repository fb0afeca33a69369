// In-memory fake of the platform seam.
