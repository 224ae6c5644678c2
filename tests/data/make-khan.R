# Writes khan_excerpt.txt and khan_reference.txt (the test values) from the
# Khan expression table of R's impute package (Debian r-bioc-impute).
# Run: Rscript tests/data/make-khan.R (from the source folder). Tests never run R.
library(impute)
data(khanmiss)
write.table(khanmiss, "/tmp/khan_all.txt", sep = "\t", quote = FALSE, row.names = FALSE)
all <- readLines("/tmp/khan_all.txt")
# The heading, the class line and genes with and without an unpaired quote,
# with and without missing values (NA).
keep <- c(1, 2, 3, 4, 5, 9, 10, 21, 30, 42, 46, 62, 86)
writeLines(all[keep], "tests/data/khan_excerpt.txt")
x <- khanmiss[keep[-(1:2)] - 1, ]
v <- suppressWarnings(apply(as.matrix(x[, -(1:2)]), 2, as.numeric))
groups <- list(3:25, 26:45, 46:57, 58:65)  # EWS, RMS, NB, BL (file columns)
out <- c()
for (r in seq_len(nrow(v))) {
  g <- lapply(groups, function(cols) { y <- v[r, cols - 2]; y[!is.na(y)] })
  line <- as.character(x[r, 1])
  for (k in 1:4) line <- c(line, sprintf("%.10g", mean(g[[k]])), sprintf("%.10g", sd(g[[k]])), length(g[[k]]))
  for (a in 1:3) for (b in (a + 1):4) {
    t <- t.test(g[[a]], g[[b]])  # Welch
    line <- c(line, sprintf("%.10g", t$parameter), sprintf("%.10g", t$statistic),
              sprintf("%.10g", pt(-abs(t$statistic), t$parameter)))
  }
  out <- c(out, paste(line, collapse = "\t"))
}
writeLines(out, "tests/data/khan_ttest_reference.txt")
# "Most similar" imputation of the excerpt (first value column 3, two heading
# lines): each missing cell is the mean of that column over the (up to) 10
# complete rows nearest to the row, by Euclidean distance over the row's
# present columns; a distance of 0 is no neighbour.
complete <- which(rowSums(is.na(v)) == 0)
imp <- c()
for (r in which(rowSums(is.na(v)) > 0)) {
  p <- !is.na(v[r, ])
  d <- sapply(complete, function(q) sqrt(sum((v[r, p] - v[q, p])^2)))
  near <- complete[d > 0][order(d[d > 0])][1:min(10, sum(d > 0))]
  filled <- v[r, ]
  filled[!p] <- colMeans(v[near, !p, drop = FALSE])
  imp <- c(imp, paste(c(as.character(x[r, 1]), sprintf("%.6f", filled)), collapse = "\t"))
}
writeLines(imp, "tests/data/khan_impute_reference.txt")
# khan_rownames.txt: the first genes as write.table writes them with its
# default row names, a heading one field shorter than its rows.
write.table(khanmiss[1:6, ], "tests/data/khan_rownames.txt", sep = "\t", quote = FALSE)
